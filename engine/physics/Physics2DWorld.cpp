/*
 * Finds which 2D colliders overlap in each physics step and turns the change since the step before
 * into Enter, Stay and Exit calls. Add and Remove keep the list of entries; Step tests them in
 * pairs, builds a fresh map of overlaps and compares it with the stored one. Remove ends a
 * collider's overlaps at once instead of waiting for the next step. The calls run behaviour code
 * that can come back into Add and Remove, so both lists are brought up to date before a call goes
 * out.
 */
#include "engine/physics/Physics2DWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <exception>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

enum class Call { Enter, Stay, Exit };

// The behaviours of the collider's object, taken before any call is made.
void Notify(Collider2D* self, Collider2D* other, Call call) {
    if (!self || !other || !self->GetGameObject())
        return;
    std::vector<Ref<Behaviour>> targets;
    for (auto& c : self->GetGameObject()->Components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            targets.emplace_back(b);
    for (Ref<Behaviour>& ref : targets) {
        // An earlier call in this loop may have destroyed this behaviour or switched it off, so it
        // is looked up and tested again just before its own call.
        Behaviour* b = ref.Get();
        if (!b || !b->IsActiveAndEnabled())
            continue;
        // A standard exception ends only this behaviour's call; the rest of the targets still get
        // theirs.
        try {
            if (call == Call::Enter)
                b->OnTriggerEnter2D(*other);
            else if (call == Call::Stay)
                b->OnTriggerStay2D(*other);
            else
                b->OnTriggerExit2D(*other);
        } catch (const std::exception& e) {
            Log::Error("Physics2DWorld: a trigger call of {} failed: {}", b->GetName(), e.what());
        }
    }
}

// Takes the point of the box nearest to the circle's centre and compares squared lengths, which
// saves a root. With a box at (0,0) of half size (1,1) and a circle at (2,0) of radius 1, nearest
// is (1,0) and 1 <= 1 counts as touching. A centre inside the box is its own nearest point, so the
// distance is 0.
bool BoxCircle(const BoxCollider2D& box, const CircleCollider2D& circle) {
    glm::vec2 c = box.WorldCenter(), h = box.WorldHalfSize();
    glm::vec2 p = circle.WorldCenter();
    glm::vec2 nearest = glm::clamp(p, c - h, c + h);
    float r = circle.WorldRadius();
    glm::vec2 d = p - nearest;
    return glm::dot(d, d) <= r * r;
}

} // namespace

Physics2DWorld::Physics2DWorld() {
    // The system holds this pointer, so the object has to stay at one address for as long as the
    // system can run.
    World::Current().AddSystem(FramePhase::Physics, [this] { Step(); });
}

bool Physics2DWorld::Overlaps(const Collider2D& a, const Collider2D& b) {
    auto* boxA = dynamic_cast<const BoxCollider2D*>(&a);
    auto* boxB = dynamic_cast<const BoxCollider2D*>(&b);
    auto* circleA = dynamic_cast<const CircleCollider2D*>(&a);
    auto* circleB = dynamic_cast<const CircleCollider2D*>(&b);
    if (boxA && boxB) {
        // Both axes must be within reach, and touching edges count: centres 3 apart in x with half
        // widths 1 and 2 overlap, since 3 <= 3.
        glm::vec2 d = glm::abs(boxA->WorldCenter() - boxB->WorldCenter());
        glm::vec2 reach = boxA->WorldHalfSize() + boxB->WorldHalfSize();
        return d.x <= reach.x && d.y <= reach.y;
    }
    if (circleA && circleB) {
        glm::vec2 d = circleA->WorldCenter() - circleB->WorldCenter();
        float r = circleA->WorldRadius() + circleB->WorldRadius();
        return glm::dot(d, d) <= r * r;
    }
    if (boxA && circleB)
        return BoxCircle(*boxA, *circleB);
    if (circleA && boxB)
        return BoxCircle(*boxB, *circleA);
    return false;
}

void Physics2DWorld::Add(Collider2D& collider) {
    // Adding a collider twice keeps the one entry, so it can't be paired with itself.
    for (Entry& e : _entries)
        if (e.collider == &collider)
            return;
    _entries.push_back({&collider, Ref<Collider2D>(&collider), collider.GetHandle().index});
}

void Physics2DWorld::Remove(Collider2D& collider) {
    std::erase_if(_entries, [&](const Entry& e) { return e.collider == &collider; });
    // Its overlaps end now; the calls go out once the lists are consistent.
    std::vector<Pair> ended;
    for (auto it = _pairs.begin(); it != _pairs.end();)
        if (it->second.rawA == &collider || it->second.rawB == &collider) {
            ended.push_back(it->second);
            it = _pairs.erase(it);
        } else {
            ++it;
        }
    for (Pair& p : ended) {
        // The leaving collider is used by its address, while the other side receives its call
        // through its Ref, so Notify drops the call when that side is gone.
        Notify(p.rawA == &collider ? &collider : p.a.Get(), p.rawB, Call::Exit);
        Notify(p.rawB == &collider ? &collider : p.b.Get(), p.rawA, Call::Exit);
    }
}

void Physics2DWorld::Step() {
    std::map<Key, Pair> now;
    for (size_t i = 0; i < _entries.size(); ++i)
        for (size_t j = i + 1; j < _entries.size(); ++j) {
            const Entry& a = _entries[i];
            const Entry& b = _entries[j];
            // The Refs are tested before the raw pointers are followed. Colliders on one object
            // never pair with each other.
            if (!a.ref.Get() || !b.ref.Get() || a.collider->GetGameObject() == b.collider->GetGameObject())
                continue;
            if (!Overlaps(*a.collider, *b.collider))
                continue;
            // The lower id goes first, so a pair has one key whatever the list order: ids 7 and 3
            // give {3, 7} either way. The comparison with the last step depends on this.
            bool aFirst = a.id < b.id;
            const Entry& x = aFirst ? a : b;
            const Entry& y = aFirst ? b : a;
            now.emplace(Key{x.id, y.id}, Pair{x.ref, y.ref, x.collider, y.collider});
        }
    struct Pending {
        Key key;
        Pair pair;
        Call call;
    };
    std::vector<Pending> calls;
    for (auto& [key, pair] : _pairs)
        if (!now.count(key))
            calls.push_back({key, pair, Call::Exit});
    for (auto& [key, pair] : now)
        calls.push_back({key, pair, _pairs.count(key) ? Call::Stay : Call::Enter});
    // Stored before the calls, so that a Remove made from inside a call edits the current
    // overlaps.
    _pairs = std::move(now);
    // A call may switch colliders off: each one checks that both sides still live.
    for (Pending& p : calls) {
        Collider2D* a = p.pair.a.Get();
        Collider2D* b = p.pair.b.Get();
        // If Remove has taken the pair out meanwhile, it has already sent the Exit, and a late
        // Enter or Stay would follow it. An Exit queued here is not in _pairs any more, so it is
        // judged by the two Refs alone.
        if (!a || !b || (p.call != Call::Exit && !_pairs.count(p.key)))
            continue;
        Notify(a, b, p.call);
        Notify(b, a, p.call);
    }
}

} // namespace engine
