#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace engine {

class Collider2D;

// The world's flat overlaps (no simulation): every physics step it tests the
// enabled 2D colliders pairwise in world x/y and makes the Enter2D, Stay2D
// and Exit2D calls. A world service the first 2D collider creates.
class Physics2DWorld {
public:
    Physics2DWorld();
    Physics2DWorld(const Physics2DWorld&) = delete;
    Physics2DWorld& operator=(const Physics2DWorld&) = delete;

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    void Step();

    static bool Overlaps(const Collider2D& a, const Collider2D& b);

private:
    struct Entry {
        Collider2D* collider;
        Ref<Collider2D> ref;
        uint32_t id;
    };
    struct Pair {
        Ref<Collider2D> a, b;
        Collider2D* rawA;
        Collider2D* rawB;
    };
    using Key = std::pair<uint32_t, uint32_t>;
    std::vector<Entry> _entries;
    std::map<Key, Pair> _pairs;
};

} // namespace engine
