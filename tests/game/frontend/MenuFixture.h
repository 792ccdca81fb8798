/*
 * Builds a small menu world in code for tests of the shared UI. SetUp() creates the game manager
 * and the shared UI with its hidden panels, and MakeMenuScene() adds the manager that holds the
 * menu scene's own panels. Tests switch menus through ui and read the result back by name with
 * ShownMenus() and Heading(). A derived fixture has to call this SetUp() first, because ui is null
 * until then.
 */
#pragma once

#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "game/core/GameManager.h"
#include "game/frontend/MenusManager.h"
#include "game/frontend/SharedUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The shared UI with its own menus, sub-menus, coins bar, corner buttons and
// heading, and a menu scene's manager with the four menu-scene menus; built in
// code so each test sees exactly the panels it names.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences stay in memory, so a test starts like a fresh install and does not depend on
        // what an earlier run stored.
        engine::Prefs::UseMemory();
        game::RegisterGameTypes();
        // A scene's index is its place in this list: the splash is 0, the main menu 1, and
        // gameplay scenes start at 2.
        world.SetBuildOrder({"MySplash", "MainMenu", "ClassRoom", "DanceFloor", "Library", "SchoolCorridor",
                             "Cafeteria", "SchoolExterior"});
        world.BeginBatch();
        engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* root = engine::GameObject::Create("SharedUI");
        ui = root->AddComponent<game::SharedUI>();
        ui->allMenus = Menus(root, {"Loading", "Pause"});
        // Popups have a list of their own because they open on top of a menu: the menu beneath
        // stays shown.
        ui->subMenus =
            Menus(root, {"Exit", "Setting", "ComingSoon", "ModeLocked", "CoinsStore", "noCoins", "noVideo"});
        ui->specialMenus = Menus(root, {"CoinsBar"});
        ui->exitButton = engine::GameObject::Create("ExitButton", root);
        ui->backButton = engine::GameObject::Create("BackButton", root);
        ui->pauseButton = engine::GameObject::Create("PauseButton", root);
        ui->settingButton = engine::GameObject::Create("SettingButton", root);
        engine::GameObject* heading = engine::GameObject::Create("Heading", root);
        // Heading() looks for the text below the heading object, so the label must exist before a
        // test reads it.
        engine::GameObject::Create("Label", heading)->AddComponent<engine::Text>();
        ui->screenHeading = heading;
        world.EndBatch();
    }

    // The menu scene's manager, as the menu scene creates it.
    game::MenusManager* MakeMenuScene(std::vector<std::string> names = {"MainMenu", "ModeSelection",
                                                                        "CharacterSelection",
                                                                        "LevelSelection"}) {
        world.BeginBatch();
        engine::GameObject* root = engine::GameObject::Create("MenusManager");
        auto* m = root->AddComponent<game::MenusManager>();
        // The panels are wired before the batch ends, so the manager never finishes its creation
        // with an empty list.
        m->allMenus = Menus(root, names);
        world.EndBatch();
        return m;
    }

    // Each name serves twice, as the object's name and as the key by which the menus are switched.
    // The panels belong to the world; the list just refers to them.
    static std::vector<game::AllMenus> Menus(engine::GameObject* parent,
                                             const std::vector<std::string>& names) {
        std::vector<game::AllMenus> menus;
        for (const std::string& n : names) {
            engine::GameObject* panel = engine::GameObject::Create(n, parent);
            panel->SetActive(false); // panels start hidden, as authored
            menus.push_back({n, panel});
        }
        return menus;
    }

    // The shown panels of every list, by name, in list order.
    std::vector<std::string> Shown(const std::vector<game::AllMenus>& menus) const {
        std::vector<std::string> out;
        // An entry without a panel is passed over rather than counted as shown.
        for (const game::AllMenus& m : menus)
            if (m.menu && m.menu->ActiveSelf())
                out.push_back(m.name);
        return out;
    }
    // The menu scene's panels come first, then the shared ones such as "Loading". Tests compare
    // the whole list, so this order matters, and a panel wrongly left open fails them too. Without
    // a menu scene just the shared panels are listed.
    std::vector<std::string> ShownMenus() const {
        std::vector<std::string> out;
        if (ui->menuUIManager)
            out = Shown(ui->menuUIManager->allMenus);
        for (auto& n : Shown(ui->allMenus))
            out.push_back(n);
        return out;
    }
    std::string Heading() const {
        return ui->screenHeading->GetComponentInChildren<engine::Text>(true)->text;
    }

    // GoogleTest builds a new fixture object for each test, so no test sees another's objects. The
    // ui pointer refers into this world and owns nothing.
    engine::World world;
    game::SharedUI* ui = nullptr;
};
