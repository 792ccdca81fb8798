#include "app/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/thirdperson/StickSteering.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/frontend/OnClickEvents.h"

#include <fstream>
#include <sstream>

namespace app {
namespace {

bool ParseNumber(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

// An object of that name, shown (active in the hierarchy), in any loaded scene.
engine::GameObject* FindShown(engine::GameObject& go, const std::string& name) {
    if (!go.ActiveInHierarchy())
        return nullptr;
    if (go.name == name)
        return &go;
    for (engine::Transform* child : go.GetTransform().Children())
        if (engine::GameObject* found = FindShown(*child->GetGameObject(), name))
            return found;
    return nullptr;
}

engine::GameObject* AnyShown(engine::World& world, const std::string& name) {
    for (engine::Scene* scene : {&world.ActiveScene(), &world.PersistentScene()})
        for (engine::GameObject* root : scene->RootObjects())
            if (root->IsAlive())
                if (engine::GameObject* found = FindShown(*root, name))
                    return found;
    return nullptr;
}

// The character the stick moves: the first shown third-person controller.
engine::ThirdPersonController* FindPlayer(engine::GameObject& go) {
    if (!go.ActiveInHierarchy())
        return nullptr;
    if (auto* controller = go.GetComponent<engine::ThirdPersonController>())
        return controller;
    for (engine::Transform* child : go.GetTransform().Children())
        if (engine::ThirdPersonController* found = FindPlayer(*child->GetGameObject()))
            return found;
    return nullptr;
}

} // namespace

std::optional<Autoplay> Autoplay::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the autoplay script " + file.string();
        return std::nullopt;
    }
    Autoplay play;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        Step step;
        step.line = number;
        if (!(words >> step.verb))
            continue;
        for (std::string w; words >> w;)
            step.args.push_back(w);
        size_t start = line.find(step.verb) + step.verb.size();
        step.text = line.substr(start);
        step.text.erase(0, step.text.find_first_not_of(" \t"));
        step.text.erase(step.text.find_last_not_of(" \t\r") + 1);
        auto bad = [&](const std::string& why) {
            error = file.string() + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        const std::string& v = step.verb;
        if (v == "wait") {
            if (step.args.size() != 1 || !ParseNumber(step.args[0], step.number) || step.number < 0)
                return bad("wait SECONDS");
        } else if (v == "wait-menu" || v == "wait-log") {
            // The timeout is the last word; the name or text is everything before it.
            size_t cut = step.text.find_last_of(" \t");
            if (cut == std::string::npos || !ParseNumber(step.text.substr(cut + 1), step.timeout))
                return bad(v + (v == "wait-menu" ? " NAME TIMEOUT" : " TEXT TIMEOUT"));
            step.text.erase(step.text.find_last_not_of(" \t", cut) + 1);
        } else if (v == "click" || v == "click-path" || v == "screenshot") {
            if (step.text.empty())
                return bad(v + " needs an argument");
        } else if (v == "axis") {
            // The name may hold spaces ("Mouse X"): it is all but the last two words.
            size_t n = step.args.size();
            if (n < 3 || !ParseNumber(step.args[n - 2], step.number) ||
                !ParseNumber(step.args[n - 1], step.timeout) || step.timeout < 0)
                return bad("axis NAME VALUE SECONDS");
            step.text.erase(step.text.find_last_not_of(" \t", step.text.find_last_of(" \t")) + 1);
            step.text.erase(step.text.find_last_not_of(" \t", step.text.find_last_of(" \t")) + 1);
        } else if (v == "walk-to") {
            size_t cut = step.text.find_last_of(" \t");
            if (cut == std::string::npos || !ParseNumber(step.text.substr(cut + 1), step.timeout))
                return bad("walk-to NAME TIMEOUT");
            step.text.erase(step.text.find_last_not_of(" \t", cut) + 1);
        } else if (v != "action" && v != "quit") {
            return bad("unknown step '" + v + "'");
        }
        play._steps.push_back(std::move(step));
    }
    return play;
}

bool Autoplay::Fail(const Step& step, const std::string& why) {
    _failure = "autoplay: line " + std::to_string(step.line) + ": " + step.verb +
               (step.text.empty() ? "" : " " + step.text) + ": " + why;
    return false;
}

Autoplay::Status Autoplay::Tick(engine::World& world) {
    if (_actionHeld) {
        engine::Input::SetButton("Action", false);
        _actionHeld = false;
    }
    while (_next < _steps.size()) {
        Step& step = _steps[_next];
        if (!_failure.empty())
            return Status::Failed;
        bool done = Run(step, world);
        if (!_failure.empty())
            return Status::Failed;
        if (!done)
            return Status::Running;
        if (step.verb == "quit")
            return Status::Finished;
        ++_next;
        _started = false;
    }
    return Status::Finished;
}

bool Autoplay::Run(Step& step, engine::World& world) {
    const engine::TimeState& time = world.GetTime();
    const std::string& v = step.verb;
    bool first = !_started;
    _started = true;
    if (v == "wait") {
        if (first)
            _until = time.time + step.number;
        return time.time + 1e-6 >= _until;
    }
    if (v == "wait-menu" || v == "wait-log") {
        if (first)
            _until = time.realtime + step.timeout;
        bool met = false;
        if (v == "wait-menu") {
            met = AnyShown(world, step.text) != nullptr;
        } else {
            // Lines since the last wait-log matched: a click's own log line counts.
            auto lines = _log->Lines();
            for (size_t i = _logMark; i < lines.size() && !met; ++i)
                if (lines[i].text.find(step.text) != std::string::npos) {
                    met = true;
                    _logMark = i + 1;
                }
        }
        if (met)
            return true;
        if (time.realtime >= _until)
            return Fail(step, "not seen within " + step.args.back() + " s");
        return false;
    }
    if (v == "click" || v == "click-path")
        return Click(step, world, v == "click-path", first);
    if (v == "axis") {
        if (first) {
            _until = time.time + step.timeout;
            engine::Input::SetAxis(step.text, float(step.number));
        }
        if (time.time + 1e-6 < _until)
            return false;
        engine::Input::SetAxis(step.text, 0.0f);
        return true;
    }
    if (v == "walk-to")
        return WalkTo(step, world, first);
    if (v == "action") {
        engine::Input::SetButton("Action", true);
        _actionHeld = true;
        return true;
    }
    if (v == "screenshot") {
        engine::Renderer* renderer = engine::Renderer::Installed();
        if (!renderer) {
            engine::Log::Info("autoplay: no window, so no screenshot for {}", step.text);
            return true;
        }
        if (!renderer->Screenshot(step.text))
            return Fail(step, "the screenshot could not be written");
        engine::Log::Info("autoplay: screenshot {}", step.text);
        return true;
    }
    return true; // quit
}

bool Autoplay::Click(const Step& step, engine::World& world, bool byPath, bool first) {
    // A button that is shown but not yet pressable (still coming in, or under
    // a fade) is waited for a moment, as a player waits for it.
    constexpr double kComingIn = 5.0;
    const engine::TimeState& time = world.GetTime();
    if (first)
        _until = time.realtime + kComingIn;
    engine::EventSystem& events = engine::EventSystem::Current();
    const engine::ButtonInfo* found = nullptr;
    bool coming = false;
    auto buttons = events.ShownButtons();
    for (const engine::ButtonInfo& b : buttons) {
        bool match = false;
        if (byPath) {
            match = b.path == step.text ||
                    (b.path.size() > step.text.size() && b.path.ends_with("/" + step.text));
        } else {
            match = b.name == step.text || b.label == step.text;
            if (!match && b.button)
                if (auto* events = b.button->GetGameObject()->GetComponent<game::OnClickEvents>())
                    match = events->buttonName == step.text;
        }
        if (match && !b.reachable) {
            coming = true;
        } else if (match) {
            found = &b;
            break;
        }
    }
    if (!found) {
        if (coming && time.realtime < _until)
            return false;
        return Fail(step, "no such button is shown and interactable");
    }
    float x = found->screenRect.x + found->screenRect.width / 2;
    float y = found->screenRect.y + found->screenRect.height / 2;
    events.PointerDown(x, y);
    events.PointerUp(x, y);
    engine::Log::Info("autoplay: clicked {}", found->path);
    return true;
}

bool Autoplay::WalkTo(Step& step, engine::World& world, bool first) {
    constexpr float kReach = 1.0f;
    const engine::TimeState& time = world.GetTime();
    if (first)
        _until = time.time + step.timeout;
    auto release = [] {
        engine::Input::SetAxis("Horizontal", 0.0f);
        engine::Input::SetAxis("Vertical", 0.0f);
    };
    engine::GameObject* target = AnyShown(world, step.text);
    engine::ThirdPersonController* player = nullptr;
    for (engine::GameObject* root : world.ActiveScene().RootObjects())
        if (root->IsAlive() && (player = FindPlayer(*root)))
            break;
    if (!target || !player) {
        release();
        return Fail(step, target ? "no player is shown" : "no such object is shown");
    }
    glm::vec2 stick = engine::StickToward(*player, target->GetTransform().Position(), kReach);
    if (stick == glm::vec2(0.0f)) {
        release();
        return true;
    }
    if (time.time >= _until) {
        release();
        return Fail(step, "not reached within " + step.args.back() + " s");
    }
    engine::Input::SetAxis("Horizontal", stick.x);
    engine::Input::SetAxis("Vertical", stick.y);
    return false;
}

} // namespace app
