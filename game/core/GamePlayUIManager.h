#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/Controls.h"
#include "game/frontend/AllMenus.h"

#include <string>
#include <vector>

namespace engine {
class SequenceDirector;
class Text;
} // namespace engine

namespace engine {
template <class T>
class TypeBuilder;
}

namespace game {

class DialoguesPanel;

// The menu panels of one gameplay scene: objectives, pause, level complete and
// level fail, and the HUD. SharedUI asks it for its panels by name.
class GamePlayUIManager : public engine::Behaviour {
public:
    std::vector<AllMenus> allMenus;
    engine::Ref<engine::Text> objectiveText;
    // The engine's radar arrows overlay (shown and hidden as an object).
    engine::Ref<engine::GameObject> radarArrows;
    engine::Ref<Controls> controls;
    // Found on the "DialoguesPanel" panel.
    engine::Ref<DialoguesPanel> dialoguesPanel;

    void Awake() override;
    // Escape and a controller's Start pause play and resume it, unless a
    // prompt is shown; Start also pauses a cut-scene (Escape skips it).
    void Update() override;
    // A level is being played on the HUD, or a cut-scene is playing.
    bool CanPause() const;

    engine::GameObject* GetMenu(const std::string& menuName) const;
    bool GetActiveMenu(const std::string& menuName) const;
    bool CloseMenu(const std::string& menuToClose);
    void HideAll();
    void EnableHumanControlsScreen(bool flag);
    void EnableRadarArrows(bool flag);
    void ShowObjectives();
    void OkBtnClicked(engine::GameObject* ob);
    void PauseBtnClicked();
    void PauseScreenBtnClicked(std::string btnName);
    void GameOverScreenBtnClicked(std::string btnName);
    void GameCompleteScreenBtnClicked(std::string btnName);
    void OpenScene(int sceneIndex);

    const std::string& LastPanelName() const { return _lastPanelName; }

    // The screens of the active scene: the one registered with SharedUI, or
    // the scene's own when there is no hub.
    static GamePlayUIManager* Current();
    // SharedUI's SwitchMenu; without the hub, among this scene's panels.
    void SwitchMenu(const std::string& menuToShow);

    static void Reflect(engine::TypeBuilder<GamePlayUIManager>& t);

private:
    engine::Routine TypeObjective(std::string text);
    // Level-fail and level-complete screens: time scale 1, click, promotion.
    void ResultScreenFirstSteps();
    void LoadLevelScene(int mode, int level);
    // Holds the playing cut-scenes; false when none plays.
    bool PauseCutScenes();
    // Goes on with those held by the pause; false when none was.
    bool ResumeCutScenes();

    std::string _lastPanelName = "HUD";
    std::vector<engine::Ref<engine::SequenceDirector>> _pausedCutScenes;
};

} // namespace game
