#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: its name, build index and root objects, which it owns.
class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    const std::vector<GameObject*>& RootObjects() const { return _roots; }
    // A root object by name, or an object by path "Root/A/B".
    GameObject* Find(std::string_view path) const;

private:
    friend class World;
    std::string _name;
    int _buildIndex;
    std::vector<GameObject*> _roots;
};

// Loads scenes of the current world by build index or name; the load takes
// effect at the end of the frame and replaces the active scene.
class SceneManager {
public:
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static Scene& GetActiveScene();
    static int SceneCountInBuildSettings();
    static void DontDestroyOnLoad(GameObject* object);
};

} // namespace engine
