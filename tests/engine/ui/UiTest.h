/*
 * Gives UI tests a live world and helpers that build on each other: MakeButton adds a Button to
 * what MakeImage makes, which in turn adds an Image to a MakeRect. Input takes the same route as a
 * pointer: ClickAt sends screen points to the current EventSystem, and a button that is hit adds
 * its name to clicks. GoogleTest builds a new fixture for each test, so the world, the log and the
 * clicks start afresh.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A world with a 1280x720 screen and helpers that build UI trees in code.
// At this screen size one canvas unit is one pixel; screen y runs down.
class UiTest : public ::testing::Test {
public:
    // GoogleTest calls this once before the suite's first test, so the types are registered before
    // a fixture builds its world.
    static void SetUpTestSuite() { engine::RegisterUiTypes(); }

    engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Canvas>()->sortOrder = sortOrder;
        go->GetComponent<engine::Canvas>()->screenMatchMode =
            engine::Canvas::ScreenMatchMode::MatchWidthOrHeight;
        go->GetComponent<engine::Canvas>()->matchWidthOrHeight = 1.0f;
        return go;
    }

    // A rect of size at a bottom-left corner, in the parent's space.
    engine::GameObject* MakeRect(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                                 glm::vec2 size) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        auto* r = go->AddComponent<engine::RectTransform>();
        // With both anchors on the parent's bottom-left corner, sizeDelta is the whole size, and
        // the zero pivot makes anchoredPosition the rect's own bottom-left corner: corner (10, 20)
        // with size (100, 50) covers x 10 to 110 and y 20 to 70.
        r->anchorMin = r->anchorMax = {0.0f, 0.0f};
        r->pivot = {0.0f, 0.0f};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        return go;
    }

    engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                                  glm::vec2 size) {
        engine::GameObject* go = MakeRect(name, parent, corner, size);
        go->AddComponent<engine::Image>();
        return go;
    }

    // A button whose clicks are counted in clicks[name].
    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, glm::vec2 corner,
                               glm::vec2 size = {100.0f, 100.0f}) {
        engine::GameObject* go = MakeImage(name, parent, corner, size);
        auto* b = go->AddComponent<engine::Button>();
        // The name is captured by value because the listener outlives this call; two buttons of
        // the same name can't be told apart in clicks.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }

    static glm::vec2 Center(engine::GameObject* go) {
        return go->GetComponent<engine::RectTransform>()->GetScreenRect().Center();
    }
    static glm::vec2 Center(engine::Component* c) { return Center(c->GetGameObject()); }

    void ClickAt(glm::vec2 screen) {
        Events().PointerDown(screen.x, screen.y);
        Events().PointerUp(screen.x, screen.y);
    }

    engine::EventSystem& Events() { return engine::EventSystem::Current(); }

    engine::World world;
    engine::LogCapture log;
    std::vector<std::string> clicks;
};
