/*
 * Checks the geometry of the built-in meshes against a table of expected bounds and against
 * surface areas worked out by formula. For each level of detail and each shape, one pass over the
 * vertices gathers the bounds and checks normals and texture coordinates, and one pass over the
 * triangles checks winding and adds up the area. A second test looks at the smooth normals, which
 * must run across hard edges while the ordinary normals do not have to.
 */
#include "engine/mesh/Primitives.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

struct Shape {
    PrimitiveType type;
    const char* name;
    glm::vec3 min, max;
    bool closed; // a solid around its centre, every normal pointing away from the middle
};

// Bounds hold at every level of detail, so a coarser mesh must still reach the full extent on each
// axis. A new shape also needs its area in `expected` further down.
const Shape kShapes[] = {
    {PrimitiveType::Cube, "cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveType::Capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveType::Plane, "plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveType::Quad, "quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    // Not round about its centre: the head's flat top faces up at the middle's height.
    {PrimitiveType::Arrow, "arrow", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, false},
};

} // namespace

TEST(PrimitivesTest, EveryShapeHasItsSizeAndOutwardWindingAndNormalsAtEveryLevelOfDetail) {
    for (int detail = 0; detail < Primitives::kDetailLevels; ++detail)
        for (const Shape& s : kShapes) {
            SCOPED_TRACE("detail " + std::to_string(detail));
            const MeshData& m = Primitives::Get(s.type, detail);
            ASSERT_FALSE(m.indices.empty()) << s.name;
            ASSERT_EQ(m.indices.size() % 3, 0u) << s.name;
            // Starts inside out, so the first vertex sets both corners.
            glm::vec3 lo(1e9f), hi(-1e9f);
            for (const MeshVertex& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << s.name;
                EXPECT_NEAR(glm::length(v.smoothNormal), 1.0f, 1e-4f) << s.name;
                EXPECT_GE(v.uv.x, 0.0f);
                EXPECT_LE(v.uv.x, 1.0f);
                EXPECT_GE(v.uv.y, 0.0f);
                EXPECT_LE(v.uv.y, 1.0f);
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(lo[axis], s.min[axis], 1e-4f) << s.name << " axis " << axis;
                EXPECT_NEAR(hi[axis], s.max[axis], 1e-4f) << s.name << " axis " << axis;
            }
            double area = 0.0;
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                ASSERT_LT(m.indices[i + 2], m.vertices.size());
                const MeshVertex& a = m.vertices[m.indices[i]];
                const MeshVertex& b = m.vertices[m.indices[i + 1]];
                const MeshVertex& c = m.vertices[m.indices[i + 2]];
                // The cross product points to the side from which the corners run
                // counter-clockwise, and its length is twice the triangle's area.
                glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                // Stops the test before normalize, which would divide by zero for a triangle
                // without area.
                ASSERT_GT(glm::length(face), 0.0f) << s.name << " has a zero-area triangle";
                area += 0.5 * glm::length(face);
                glm::vec3 n = glm::normalize(face);
                glm::vec3 centroid = (a.position + b.position + c.position) / 3.0f;
                for (const MeshVertex* v : {&a, &b, &c}) {
                    // Allows up to about 78 degrees between a face and its vertex normals, since
                    // the normals of coarse round shapes lean away from their flat faces; a
                    // flipped winding gives a negative value.
                    EXPECT_GT(glm::dot(n, v->normal), 0.2f) << s.name << " triangle " << i / 3;
                }
                if (s.closed) {
                    // The shapes are centred on the origin, so the centroid is also the direction
                    // outwards from the middle.
                    EXPECT_GT(glm::dot(n, centroid), 0.0f)
                        << s.name << " triangle " << i / 3 << " faces inwards";
                }
            }
            // Closed shapes are watertight enough to have their true surface area.
            const double pi = 3.14159265358979;
            // The arrow: the head's cone and its top around the shaft, the shaft's side and top.
            const double arrow =
                pi * 0.5 * std::sqrt(0.5) + pi * (0.25 - 0.04) + 2 * pi * 0.2 * 0.5 + pi * 0.04;
            // Indexed by the enum's number, so the order must follow PrimitiveType and not
            // kShapes. The capsule, for example, is a sphere of radius 0.5 (pi) plus a side of
            // height 1 (pi), together about 6.28.
            const double expected[] = {6.0, pi,   pi + 2 * pi * 0.5, 2 * pi * 0.5 * 2 + 2 * pi * 0.25, 100.0,
                                       1.0, arrow};
            // Coarser round shapes cut inside their curves, never out.
            const double below = detail == 0 ? 0.02 : 0.15;
            EXPECT_LE(area, expected[int(s.type)] * 1.02) << s.name;
            // For the sphere the finest level must reach 98% of pi, about 3.08, and coarser ones
            // 85%, about 2.67.
            EXPECT_GE(area, expected[int(s.type)] * (1.0 - below)) << s.name;
        }
}

TEST(PrimitivesTest, SmoothNormalsJoinHardEdgesSoOutlinesDoNotCrack) {
    const MeshData& cube = Primitives::Get(PrimitiveType::Cube);
    // Each corner averages its three faces: the diagonal through the corner.
    for (const MeshVertex& v : cube.vertices) {
        // Two unit vectors have a dot product of 1 when they point the same way; the cube is
        // centred on the origin, so a corner's position is its diagonal.
        EXPECT_NEAR(glm::dot(v.smoothNormal, glm::normalize(v.position)), 1.0f, 1e-4f);
    }
    const MeshData& sphere = Primitives::Get(PrimitiveType::Sphere);
    for (const MeshVertex& v : sphere.vertices) {
        // A sphere has no hard edges, so averaging must leave its normals practically unchanged.
        EXPECT_NEAR(glm::dot(v.smoothNormal, v.normal), 1.0f, 1e-3f);
    }
}
