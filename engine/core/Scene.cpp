/*
 * Finds objects in a scene by path, and passes the static scene calls on to the current world.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// For "Root/A/B" a root named "Root" is picked here and "A/B" goes to that root's own Find. The
// first live root of the name decides: if the rest is not found under it, later roots of the same
// name are not tried.
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : _roots)
        if (root->name == rootName && root->IsAlive())
            return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

void SceneManager::LoadScene(int buildIndex) {
    World::Current().LoadScene(buildIndex);
}
void SceneManager::LoadScene(const std::string& name) {
    World::Current().LoadScene(name);
}
Scene& SceneManager::GetActiveScene() {
    return World::Current().ActiveScene();
}
int SceneManager::SceneCountInBuildSettings() {
    return int(World::Current().BuildOrder().size());
}
void SceneManager::DontDestroyOnLoad(GameObject* object) {
    World::Current().DontDestroyOnLoad(object);
}

} // namespace engine
