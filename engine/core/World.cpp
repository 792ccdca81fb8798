/*
 * Brings up a world as the current one and takes it down in a set order. The current pointer and
 * the clock pointer are set on construction and cleared last, so what runs during teardown can
 * still use both. Services are held twice: a table by slot for access, and a list in order of
 * creation that owns them.
 */
#include "engine/core/World.h"

#include "engine/core/DelayedCallQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cassert>

namespace engine {

World::World()
    : _delayed(std::make_unique<DelayedCallQueue>()), _active(std::make_unique<Scene>("", -1)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    assert(!_current && "one world at a time");
    _current = this;
    Time::_state = &_time;
}

World::~World() {
    // Scenes first (their behaviours see the world while they go), then
    // templates and services.
    for (Scene* scene : {_active.get(), _persistent.get()}) {
        std::vector<GameObject*> roots;
        // Emptied first, so the loop does not walk the scene's own list while roots are being
        // freed.
        roots.swap(scene->_roots);
        for (GameObject* root : roots)
            FreeNow(root, false);
    }
    for (GameObject* t : _templates)
        delete t;
    _templates.clear();
    // One at a time, so that a service going sees the ones made before it.
    while (!_serviceOrder.empty()) {
        std::shared_ptr<void> last = std::move(_serviceOrder.back());
        _serviceOrder.pop_back();
        // The slot goes null before the service is released, so nothing finds it there while its
        // destructor runs.
        std::replace(_serviceSlots.begin(), _serviceSlots.end(), last.get(), static_cast<void*>(nullptr));
        last.reset();
    }
#ifndef NDEBUG
    // Scenes, templates and services are gone by now, so an object still counted has outlived its
    // world.
    ReportLeaks();
#endif
    Time::_state = nullptr;
    _current = nullptr;
}

// Numbers come from one counter for the whole process, so no two calls share a slot.
uint32_t World::NextServiceSlot() {
    static std::atomic<uint32_t> next{0};
    return next++;
}

void World::AddService(uint32_t slot, std::shared_ptr<void> service) {
    // Slots may be filled in any order; those skipped by the resize stay null.
    if (slot >= _serviceSlots.size())
        _serviceSlots.resize(slot + 1);
    // The raw pointer is read before the move below empties service.
    _serviceSlots[slot] = service.get();
    _serviceOrder.push_back(std::move(service));
}

void World::ReportLeaks() const {
    if (size_t live = ObjectTable::LiveCount())
        Log::Error("World: {} engine objects still alive at shutdown", live);
}

void Destroy(Object* object) {
    World::Current().Destroy(object);
}
void Destroy(Object* object, float delaySeconds) {
    World::Current().Destroy(object, delaySeconds);
}
void MainThread::Post(std::function<void()> work) {
    World::Current().Post(std::move(work));
}

} // namespace engine
