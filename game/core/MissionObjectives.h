#pragma once

#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

// The chapter and level catalogue: modes by chapter index, levels by level index.
struct MissionObjectives {
    struct Level {
        std::string levelRender; // picture shown on level selection
        std::string levelSceneName;
        std::string levelObjective;
        static void Reflect(engine::TypeBuilder<Level>& t);
    };
    struct Mode {
        std::string modeName;
        std::vector<Level> levels;
        static void Reflect(engine::TypeBuilder<Mode>& t);
    };

    std::vector<Mode> modes;
    static void Reflect(engine::TypeBuilder<MissionObjectives>& t);
};

} // namespace game
