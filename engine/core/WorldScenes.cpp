/*
 * Switches scenes. LoadScene just records a build index, and EndOfFrame calls LoadPendingScene, so
 * no scene is replaced while the frame's lists are running. Objects moved to the persistent scene
 * stay, as the switch frees the active scene's roots.
 */
#include "engine/core/World.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= _buildOrder.size()) {
        Log::Error("World: the scene with build index {} couldn't be loaded: the build order has {} scenes",
                   buildIndex, _buildOrder.size());
        return;
    }
    // A later request in the same frame replaces this one.
    _pendingScene = buildIndex;
}

void World::LoadScene(const std::string& name) {
    auto it = std::find(_buildOrder.begin(), _buildOrder.end(), name);
    if (it == _buildOrder.end()) {
        Log::Error("World: scene '{}' couldn't be loaded: it is not in the build order", name);
        return;
    }
    _pendingScene = int(it - _buildOrder.begin());
}

void World::LoadPendingScene() {
    // Cleared first, so that a LoadScene call from OnDestroy or the loader is kept for the next
    // end of frame.
    int index = std::exchange(_pendingScene, -1);
    std::vector<GameObject*> roots;
    roots.swap(_active->_roots); // freed as a whole, not detached one by one
    for (GameObject* root : roots)
        FreeNow(root, false);
    FreeDestroyed(); // anything the old scene destroyed while going
    // The old Scene must last until here, because the objects being freed still point to it.
    _active = std::make_unique<Scene>(_buildOrder[size_t(index)], index);
    if (_sceneLoader) {
        BeginBatch();
        try {
            _sceneLoader(*_active);
        } catch (const std::exception& e) {
            Log::Error("World: loading scene {} failed: {}", _active->Name(), e.what());
        }
        // Runs after a logged loader failure too, keeping the batch depth balanced.
        EndBatch();
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->_template)
        return;
    GameObject* root = object->_transform.Root()->GetGameObject();
    if (root->_scene == _persistent.get())
        return;
    DetachFromOwner(*root);
    SetSceneRecursive(*root, _persistent.get());
    _persistent->_roots.push_back(root);
}

} // namespace engine
