#include "engine/mesh/MeshData.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <tuple>

namespace engine {

void MeshData::ComputeSmoothNormals() {
    // Positions are generated, so rounding to 1e-4 joins the seams exactly.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    // Each distinct direction counts once, so a cube corner weighs its three faces equally.
    std::map<std::tuple<long, long, long>, std::vector<glm::vec3>> normals;
    for (const MeshVertex& v : vertices) {
        auto& list = normals[key(v.position)];
        bool seen = false;
        for (glm::vec3 n : list)
            seen = seen || glm::dot(n, v.normal) > 0.999f;
        if (!seen)
            list.push_back(v.normal);
    }
    for (MeshVertex& v : vertices) {
        glm::vec3 s{0.0f};
        for (glm::vec3 n : normals[key(v.position)])
            s += n;
        v.smoothNormal = glm::length(s) > 1e-6f ? glm::normalize(s) : v.normal;
    }
}

} // namespace engine
