/*
 * Reads a text script of player actions into a list of steps and plays it against a running world.
 * Load checks the syntax of each line and links every repeat-until with its end, so playing can
 * rely on parsed numbers and matched blocks. Tick then runs steps in order until one has to wait,
 * and resumes that same step on the next call. Run does a step or hands it to its own method;
 * these act through the input axes, the UI event system, SDL's event queue or a virtual joystick.
 * A false result means either waiting or failed, and only a non-empty _failure tells the two
 * apart.
 */
#include "app/Autoplay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/thirdperson/StickSteering.h"
#include "engine/thirdperson/ThirdPersonController.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/frontend/OnClickEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace app {
namespace {

// Durations and timeouts of one step: an hour is far beyond any level.
constexpr double kMaxSeconds = 3600.0;
// Axis values: sticks give -1 to 1, mouse axes a little more.
constexpr double kMaxAxis = 100.0;

// A plain finite number within [lowest, highest]; "inf", "nan" and 1e308 are refused.
bool ParseNumber(const std::string& s, double& out, double lowest, double highest) {
    // std::stod throws on empty or non-numeric text and on values too large for a double, so the
    // catch turns those into a plain refusal. It also stops quietly at the first odd character:
    // "12abc" gives 12 with used at 2, which the size comparison rejects. The output may already
    // be written when the result is false.
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= lowest && out <= highest;
    } catch (...) {
        return false;
    }
}

bool ParseSeconds(const std::string& s, double& out) {
    return ParseNumber(s, out, 0.0, kMaxSeconds);
}

// An object of that name, shown (active in the hierarchy), in any loaded scene.
engine::GameObject* FindShown(engine::GameObject& go, const std::string& name) {
    // A hidden object ends the search of its whole branch, since nothing below it can be active in
    // the hierarchy. The walk is depth first with the parent before its children, so when a name
    // occurs twice the first in that order is returned.
    if (!go.ActiveInHierarchy())
        return nullptr;
    if (go.name == name)
        return &go;
    for (engine::Transform* child : go.GetTransform().Children())
        if (engine::GameObject* found = FindShown(*child->GetGameObject(), name))
            return found;
    return nullptr;
}

// Searches the active scene before the persistent one, so a name present in both resolves to the
// active scene. Roots that are no longer alive are skipped before their children are touched.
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

// Either returns a complete script or sets the error and returns nothing; a half-parsed script
// never gets out.
std::optional<Autoplay> Autoplay::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the autoplay script " + file.string();
        return std::nullopt;
    }
    Autoplay play;
    size_t open = kNoBlock; // the repeat-until whose end is still to come
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Everything from the first '#' is dropped, wherever it stands, so an argument cannot
        // contain that character. Lines left blank are skipped below but still counted, which
        // keeps reported numbers equal to those in an editor.
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        Step step;
        step.line = number;
        if (!(words >> step.verb))
            continue;
        for (std::string w; words >> w;)
            step.args.push_back(w);
        // The verb is the first word, so the first match of it in the line is the verb itself. The
        // text is taken from the raw line instead of being joined from the words, which keeps the
        // inner spacing of names and log texts.
        size_t start = line.find(step.verb) + step.verb.size();
        step.text = line.substr(start);
        step.text.erase(0, step.text.find_first_not_of(" \t"));
        // The carriage return is trimmed for scripts saved with Windows line ends. When nothing
        // but blanks is left, find_last_not_of gives npos, npos + 1 wraps to 0 and the text
        // becomes empty.
        step.text.erase(step.text.find_last_not_of(" \t\r") + 1);
        // Returns nullopt itself, so a caller can fill in the error and leave Load in a single
        // return statement.
        auto bad = [&](const std::string& why) {
            error = file.string() + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        const std::string& v = step.verb;
        static const std::pair<const char*, Verb> kVerbs[] = {
            {"wait", Verb::Wait},
            {"wait-menu", Verb::WaitMenu},
            {"wait-log", Verb::WaitLog},
            {"click", Verb::Click},
            {"click-path", Verb::ClickPath},
            {"axis", Verb::Axis},
            {"wait-aim", Verb::WaitAim},
            {"wait-over", Verb::WaitOver},
            {"wait-near", Verb::WaitNear},
            {"walk-to", Verb::WalkTo},
            {"slide", Verb::Slide},
            {"action", Verb::Action},
            {"key", Verb::Key},
            {"pad", Verb::Pad},
            {"pad-stick", Verb::PadStick},
            {"expect-focus", Verb::ExpectFocus},
            {"expect-hidden", Verb::ExpectHidden},
            {"window", Verb::Window},
            {"screenshot", Verb::Screenshot},
            {"repeat-until", Verb::RepeatUntil},
            {"end", Verb::End},
            {"quit", Verb::Quit},
        };
        auto known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                  [&](const auto& entry) { return v == entry.first; });
        if (known == std::end(kVerbs))
            return bad("unknown step '" + v + "'");
        step.kind = known->second;
        switch (step.kind) {
        case Verb::Wait:
            if (step.args.size() != 1 || !ParseSeconds(step.args[0], step.number))
                return bad("wait SECONDS (0 to 3600)");
            break;
        case Verb::WaitMenu:
        case Verb::WaitLog:
        case Verb::WalkTo:
        case Verb::RepeatUntil: {
            // The timeout is the last word; the name or text is everything before it.
            size_t cut = step.text.find_last_of(" \t");
            // For "wait-menu Main Menu 10" the text is "Main Menu 10": the cut falls on the last
            // blank, "10" becomes the timeout and the text shrinks to "Main Menu". Without a blank
            // either the name or the timeout is absent, so the line is refused.
            if (cut == std::string::npos || !ParseSeconds(step.text.substr(cut + 1), step.timeout))
                return bad(v + (step.kind == Verb::WaitLog ? " TEXT TIMEOUT" : " NAME TIMEOUT") +
                           " (0 to 3600 s)");
            step.text.erase(step.text.find_last_not_of(" \t", cut) + 1);
            break;
        }
        case Verb::Click:
        case Verb::ClickPath:
        case Verb::Screenshot:
        case Verb::Key:
        case Verb::Pad:
        case Verb::ExpectFocus:
        case Verb::ExpectHidden:
        case Verb::Window:
            if (step.text.empty())
                return bad(v + " needs an argument");
            break;
        case Verb::Axis: {
            // The name may hold spaces ("Mouse X"): it is all but the last two words.
            size_t n = step.args.size();
            // The count is tested first, because n - 2 and n - 1 would wrap around on a shorter
            // list.
            if (n < 3 || !ParseNumber(step.args[n - 2], step.number, -kMaxAxis, kMaxAxis) ||
                !ParseSeconds(step.args[n - 1], step.timeout))
                return bad("axis NAME VALUE SECONDS (value -100 to 100, 0 to 3600 s)");
            // Each of these two lines removes one trailing word with the blanks before it: "Mouse
            // X 2 0.5" becomes "Mouse X 2" and then "Mouse X". The check for three words
            // guarantees that a blank is found both times.
            step.text.erase(step.text.find_last_not_of(" \t", step.text.find_last_of(" \t")) + 1);
            step.text.erase(step.text.find_last_not_of(" \t", step.text.find_last_of(" \t")) + 1);
            break;
        }
        case Verb::WaitAim: {
            size_t n = step.args.size();
            double low = 0, high = 0;
            // The limits go into locals first, as they can only be compared once both are parsed.
            // The name is a single word here, unlike in the steps that split off their last word.
            if (n != 4 || !ParseNumber(step.args[1], low, -1.0, 1.0) ||
                !ParseNumber(step.args[2], high, -1.0, 1.0) || !ParseSeconds(step.args[3], step.timeout) ||
                low > high)
                return bad("wait-aim NAME MIN MAX TIMEOUT (MIN and MAX -1 to 1, 0 to 3600 s)");
            step.text = step.args[0];
            step.number = low;
            step.high = high;
            break;
        }
        case Verb::WaitOver:
            if (step.args.size() != 3 || !ParseSeconds(step.args[2], step.timeout))
                return bad("wait-over A B TIMEOUT (0 to 3600 s)");
            step.text = step.args[0];
            break;
        case Verb::WaitNear:
            if (step.args.size() != 3 || !ParseNumber(step.args[1], step.number, 0.0, 1000.0) ||
                !ParseSeconds(step.args[2], step.timeout))
                return bad("wait-near NAME METRES TIMEOUT (0 to 1000 m, 0 to 3600 s)");
            step.text = step.args[0];
            break;
        case Verb::PadStick:
            // The stick's x is kept in number and its y in high; PadStick reads them back from
            // there.
            if (step.args.size() != 4 || (step.args[0] != "left" && step.args[0] != "right") ||
                !ParseNumber(step.args[1], step.number, -1.0, 1.0) ||
                !ParseNumber(step.args[2], step.high, -1.0, 1.0) || !ParseSeconds(step.args[3], step.timeout))
                return bad("pad-stick left|right X Y SECONDS (-1 to 1, 0 to 3600 s)");
            break;
        case Verb::Slide: {
            size_t cut = step.text.find_last_of(" \t");
            if (cut == std::string::npos || !ParseNumber(step.text.substr(cut + 1), step.number, 0.0, 1.0))
                return bad("slide NAME FRACTION (0 to 1)");
            step.text.erase(step.text.find_last_not_of(" \t", cut) + 1);
            break;
        }
        case Verb::Action:
        case Verb::Quit:
            break;
        case Verb::End:
            if (!step.args.empty())
                return bad("end takes no argument");
            break;
        }
        if (step.kind == Verb::RepeatUntil) {
            // One open index is enough because blocks may not nest. A second repeat-until before
            // the end is refused here, and playing likewise remembers just one block.
            if (open != kNoBlock)
                return bad("repeat-until inside the block of line " + std::to_string(play._steps[open].line));
            open = play._steps.size();
        } else if (step.kind == Verb::End) {
            if (open == kNoBlock)
                return bad("end without a repeat-until");
            // The step is not in the list yet, so the list's size is the index it will get. With
            // repeat-until at index 2 and end at index 5, the end gets pair 2 and the repeat-until
            // gets pair 5.
            step.pair = open;
            play._steps[open].pair = play._steps.size();
            open = kNoBlock;
        }
        play._steps.push_back(std::move(step));
    }
    // An open block would have no end to jump to, so playing relies on this check to find a valid
    // pair in each repeat-until.
    if (open != kNoBlock) {
        error =
            file.string() + ":" + std::to_string(play._steps[open].line) + ": repeat-until without an end";
        return std::nullopt;
    }
    return play;
}

// Always returns false, so a step can record its failure and stop in one return. Tick must look at
// _failure before it takes a false result for waiting.
bool Autoplay::Fail(const Step& step, const std::string& why) {
    _failure = "autoplay: line " + std::to_string(step.line) + ": " + step.verb +
               (step.text.empty() ? "" : " " + step.text) + ": " + why;
    return false;
}

Autoplay::Status Autoplay::Tick(engine::World& world) {
    // The action step leaves the button down when its Tick ends, and this lets it go at the start
    // of the next one. The game therefore gets the frame in between to see the press.
    if (_actionHeld) {
        engine::Input::SetButton("Action", false);
        _actionHeld = false;
    }
    while (_next < _steps.size()) {
        // The block's object is looked for before each step, including one that is already
        // waiting. On leaving, _next has moved and may be past the last step, so the loop
        // condition has to be tested again.
        if (_block != kNoBlock && LeaveBlock(world))
            continue;
        Step& step = _steps[_next];
        if (!_failure.empty())
            return Status::Failed;
        bool done = Run(step, world);
        // A failure inside a block is not final: it is put aside and play jumps to the block's
        // end, which waits there. The end step is excluded because its own failure means the
        // block's time has run out, and that must stop the script.
        if (!_failure.empty() && _block != kNoBlock && step.kind != Verb::End) {
            // The round is over; its end waits for the block's object.
            _roundFailure = std::move(_failure);
            _failure.clear();
            _next = _steps[_block].pair;
            _started = false;
            continue;
        }
        if (!_failure.empty())
            return Status::Failed;
        if (!done)
            return Status::Running;
        // Returns without moving _next, so further calls stop at the same quit step and report
        // Finished again.
        if (step.kind == Verb::Quit)
            return Status::Finished;
        ++_next;
        _started = false;
    }
    return Status::Finished;
}

bool Autoplay::Run(Step& step, engine::World& world) {
    const engine::TimeState& time = world.GetTime();
    // True only on the first call for a step. Steps use it to set deadlines and to press things
    // once; Tick and LeaveBlock reset _started whenever they move on, or the next step would run
    // with the deadline of the one before.
    bool first = !_started;
    _started = true;
    switch (step.kind) {
    case Verb::Wait:
        if (first)
            _until = time.time + step.number;
        // The small tolerance absorbs rounding in summed frame times, which could otherwise cost
        // one more frame. "wait 0" is done on its first call.
        return time.time + 1e-6 >= _until;
    case Verb::WaitMenu:
    case Verb::WaitLog: {
        if (first)
            _until = time.realtime + step.timeout;
        bool met = false;
        if (step.kind == Verb::WaitMenu) {
            met = AnyShown(world, step.text) != nullptr;
        } else {
            // Lines since the last wait-log matched: a click's own log line counts.
            auto lines = _log->Lines();
            // The search starts at the mark and moves it only on a match: a hit at index 7 sets it
            // to 8, so one line cannot satisfy two waits. Without a match the mark stays, and the
            // next frame looks at the same lines again along with newer ones.
            for (size_t i = _logMark; i < lines.size() && !met; ++i)
                if (lines[i].text.find(step.text) != std::string::npos) {
                    met = true;
                    _logMark = i + 1;
                }
        }
        // Success is tested before the deadline, so a condition that comes true in the last frame
        // counts, and a timeout of 0 still gets one look.
        if (met)
            return true;
        if (time.realtime >= _until)
            return Fail(step, "not seen within " + step.args.back() + " s");
        return false;
    }
    case Verb::WaitNear: {
        if (first)
            _until = time.realtime + step.timeout;
        engine::GameObject* other = AnyShown(world, step.text);
        engine::ThirdPersonController* player = nullptr;
        // The player is looked up again each frame, so no pointer to it is kept while the step
        // waits. Only the active scene is searched, unlike for the named object.
        for (engine::GameObject* root : world.ActiveScene().RootObjects())
            if (root->IsAlive() && (player = FindPlayer(*root)))
                break;
        if (other && player) {
            glm::vec3 d = other->GetTransform().Position() - player->GetTransform().Position();
            // Height is left out: an offset of (3, 5, 4) counts as 5 metres, from 3 and 4,
            // although the straight distance is about 7.1.
            if (glm::length(glm::vec2(d.x, d.z)) <= step.number)
                return true;
        }
        if (time.realtime >= _until)
            return Fail(step, "not near within " + step.args.back() + " s");
        return false;
    }
    case Verb::WaitAim:
    case Verb::WaitOver: {
        if (first)
            _until = time.realtime + step.timeout;
        engine::GameObject* a = AnyShown(world, step.text);
        bool met = false;
        if (step.kind == Verb::WaitAim) {
            // An object that is not shown gives a placeholder of 0, which lies inside many ranges;
            // the test of the pointer on the next line keeps it from counting as a match.
            const float x = a ? a->GetTransform().Right().x : 0.0f;
            met = a && x >= step.number && x <= step.high;
        } else {
            engine::GameObject* b = AnyShown(world, step.args[1]);
            auto* ra = a ? a->GetComponent<engine::RectTransform>() : nullptr;
            auto* rb = b ? b->GetComponent<engine::RectTransform>() : nullptr;
            if (ra && rb) {
                const engine::UiRect p = ra->GetScreenRect(), q = rb->GetScreenRect();
                // Only A's centre matters, not an overlap of the edges. If A spans x from 100 to
                // 120, the point tested is 110, and B's borders count as inside.
                const float x = p.x + p.width / 2, y = p.y + p.height / 2;
                const bool over = x >= q.x && x <= q.x + q.width && y >= q.y && y <= q.y + q.height;
                // As it comes onto B: one already over B when the step begins must leave first.
                met = over && !(first || _wasOver);
                _wasOver = over;
            }
        }
        if (met)
            return true;
        if (time.realtime >= _until)
            return Fail(step, "not seen within " + step.args.back() + " s");
        return false;
    }
    case Verb::Click:
    case Verb::ClickPath:
        return Click(step, world, step.kind == Verb::ClickPath, first);
    case Verb::Axis:
        if (first) {
            // The axis is set once and keeps its value between frames until this game time has
            // passed. Setting it back to zero is part of the step, so an axis step that is cut
            // short must go through Release.
            _until = time.time + step.timeout;
            engine::Input::SetAxis(step.text, float(step.number));
        }
        if (time.time + 1e-6 < _until)
            return false;
        engine::Input::SetAxis(step.text, 0.0f);
        return true;
    case Verb::WalkTo:
        return WalkTo(step, world, first);
    case Verb::Slide:
        return Slide(step, world, first);
    case Verb::Action:
        // Done at once, so the steps after it may still run in this Tick while the button is down.
        // The flag tells the next Tick to let go.
        engine::Input::SetButton("Action", true);
        _actionHeld = true;
        return true;
    case Verb::Key:
        return Key(step, first);
    case Verb::Pad:
        return Pad(step, first);
    case Verb::PadStick:
        return PadStick(step, first, time.time);
    case Verb::Window:
        return WindowEvent(step);
    case Verb::ExpectHidden:
        if (engine::GameObject* shown = AnyShown(world, step.text))
            return Fail(step, fmt::format("'{}' is shown", shown->Path()));
        return true;
    case Verb::ExpectFocus: {
        engine::GameObject* focused = engine::EventSystem::Current().Focused();
        // The slash makes the path match on whole names: "Button" matches ".../Menu/Button" but
        // not ".../Menu/BigButton".
        if (!focused || (focused->name != step.text && !focused->Path().ends_with("/" + step.text)))
            return Fail(step, focused ? fmt::format("the focus is on '{}'", focused->Path())
                                      : std::string("the focus is on nothing"));
        return true;
    }
    case Verb::Screenshot: {
        engine::Renderer* renderer = engine::Renderer::Installed();
        // A run without a renderer passes this step with a log line instead of failing, so one
        // script can serve both kinds of run.
        if (!renderer) {
            engine::Log::Info("autoplay: no window, so no screenshot for {}", step.text);
            return true;
        }
        if (!renderer->Screenshot(step.text))
            return Fail(step, "the screenshot could not be written");
        engine::Log::Info("autoplay: screenshot {}", step.text);
        return true;
    }
    case Verb::RepeatUntil:
        _block = _next;
        // Set once on entering the block and shared by all its rounds: EndOfRound jumps back to
        // the line after this one, so the deadline does not start anew with each round.
        _blockUntil = time.realtime + step.timeout;
        _roundFailure.clear();
        return true;
    case Verb::End:
        return EndOfRound(step, world);
    case Verb::Quit:
        return true;
    }
    return true;
}

bool Autoplay::LeaveBlock(engine::World& world) {
    if (!AnyShown(world, _steps[_block].text))
        return false;
    // Must come before _next changes, since it needs the step being interrupted. A step that has
    // not begun holds nothing, so it is left alone.
    if (_started)
        Release(_steps[_next]);
    _next = _steps[_block].pair + 1;
    _block = kNoBlock;
    _started = false;
    return true;
}

// Serves both a step cut short by LeaveBlock and the normal ending of WalkTo and PadStick, so both
// ways out put the same axes back to rest.
void Autoplay::Release(const Step& step) {
    switch (step.kind) {
    case Verb::Axis:
        engine::Input::SetAxis(step.text, 0.0f);
        break;
    case Verb::WalkTo:
        engine::Input::SetAxis("Horizontal", 0.0f);
        engine::Input::SetAxis("Vertical", 0.0f);
        break;
    case Verb::PadStick:
        if (_pad) {
            const bool left = step.args[0] == "left";
            SDL_JoystickSetVirtualAxis(_pad, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX,
                                       0);
            SDL_JoystickSetVirtualAxis(_pad, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY,
                                       0);
        }
        break;
    default:
        break;
    }
}

// Decides between another round, more waiting and failure. It does not look for the block's object
// itself: Tick has just done so through LeaveBlock, so reaching this point means the object is not
// shown.
bool Autoplay::EndOfRound(const Step& end, engine::World& world) {
    const Step& block = _steps[end.pair];
    const bool late = world.GetTime().realtime >= _blockUntil;
    if (!_roundFailure.empty()) {
        // A line failed: only the block's object showing up can save the script.
        if (late)
            _failure =
                _roundFailure + " (and " + block.text + " not seen within " + block.args.back() + " s)";
        return false;
    }
    if (late)
        return Fail(block, "not seen within " + block.args.back() + " s");
    _next = end.pair; // Tick steps on to the block's first line
    return true;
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
    // Kept in a local because found points into it; the list has to live until the click is done.
    auto buttons = events.ShownButtons();
    for (const engine::ButtonInfo& b : buttons) {
        bool match = false;
        if (byPath) {
            // A whole path matches, or the end of one starting at a slash, so a partial object
            // name does not.
            match = b.path == step.text ||
                    (b.path.size() > step.text.size() && b.path.ends_with("/" + step.text));
        } else {
            match = b.name == step.text || b.label == step.text;
            if (!match && b.button)
                if (auto* events = b.button->GetGameObject()->GetComponent<game::OnClickEvents>())
                    match = events->buttonName == step.text;
        }
        // A match that cannot be pressed yet is only noted and the search goes on, so a pressable
        // button of the same name further down the list is taken at once.
        if (match && !b.reachable) {
            coming = true;
        } else if (match) {
            found = &b;
            break;
        }
    }
    if (!found) {
        // Waiting is worthwhile only if a matching button is on screen. With no match at all the
        // step fails on the spot, so a script needs a wait-menu first if the button may not have
        // appeared yet.
        if (coming && time.realtime < _until)
            return false;
        return Fail(step, "no such button is shown and interactable");
    }
    float x = found->screenRect.x + found->screenRect.width / 2;
    float y = found->screenRect.y + found->screenRect.height / 2;
    // Both events go to the centre of the button within the same call, so the click takes no extra
    // frame.
    events.PointerDown(x, y);
    events.PointerUp(x, y);
    engine::Log::Info("autoplay: clicked {}", found->path);
    return true;
}

bool Autoplay::Slide(Step& step, engine::World& world, bool first) {
    constexpr double kSeconds = 0.5;
    engine::EventSystem& events = engine::EventSystem::Current();
    const double now = world.GetTime().time;
    if (first) {
        engine::GameObject* shown = AnyShown(world, step.text);
        engine::Slider* slider = shown ? shown->GetComponent<engine::Slider>() : nullptr;
        auto* rect = shown ? shown->GetComponent<engine::RectTransform>() : nullptr;
        if (!slider || !rect || !slider->IsInteractable())
            return Fail(step, "no such slider is shown and interactable");
        _slider = slider;
        // The rectangle is read once and used for the whole drag, so the finger's path stays the
        // same even if the slider moves or goes away meanwhile.
        _slideRect = rect->GetScreenRect();
        _since = now;
    }
    // Along the middle of the bar, left to right, as a finger would.
    const engine::UiRect& r = _slideRect;
    const float y = r.y + r.height / 2;
    auto at = [&](double fraction) { return r.x + float(fraction) * r.width; };
    if (first) {
        // The press gets a frame of its own at the left end; moving starts with the next call.
        events.PointerDown(at(0.0), y);
        return false;
    }
    // The share of the half second that has passed, capped at 1. After 0.25 s it is 0.5, so a
    // slide to 0.8 has the pointer at 0.4 of the bar's width.
    const double done = std::min(1.0, (now - _since) / kSeconds);
    // The slider may go away under the finger (its value made it unneeded).
    if (done < 1.0 && _slider) {
        events.PointerMove(at(step.number * done), y);
        return false;
    }
    // Reached when the time is up or the slider has gone. In the first case done is 1 and the
    // pointer lifts at the wanted fraction; in the second it lifts where the finger had got to, so
    // the press is always matched by a release here.
    events.PointerUp(at(step.number * done), y);
    engine::Log::Info("autoplay: slid {} to {}", step.text, _slider ? _slider->Value() : step.number * done);
    _slider = {};
    return true;
}

bool Autoplay::WalkTo(Step& step, engine::World& world, bool first) {
    constexpr float kReach = 1.0f;
    const engine::TimeState& time = world.GetTime();
    if (first)
        _until = time.realtime + step.timeout;
    auto release = [&] { Release(step); };
    // Target and player are looked up anew each frame, so a moving target is followed, and one
    // that is no longer shown fails the step at once instead of running into the timeout.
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
    // A zero stick is taken as arrival, with kReach as the distance handed to the steering. It is
    // tested before the deadline, so arriving in the last frame succeeds.
    if (stick == glm::vec2(0.0f)) {
        release();
        return true;
    }
    if (time.realtime >= _until) {
        release();
        return Fail(step, "not reached within " + step.args.back() + " s");
    }
    // The axes hold between frames, which is why each way out of this method lets go of them
    // first; otherwise the character would walk on during the following steps.
    engine::Input::SetAxis("Horizontal", stick.x);
    engine::Input::SetAxis("Vertical", stick.y);
    return false;
}

} // namespace app

namespace app {
namespace {

bool Push(SDL_Event e) {
    // SDL_PushEvent gives 1 on success, 0 when an event filter dropped the event and a negative
    // value on error, so a filtered event counts as not sent. SDL copies the event, so passing the
    // address of the parameter is enough.
    return SDL_PushEvent(&e) == 1;
}

} // namespace

bool Autoplay::Key(Step& step, bool first) {
    // The press shows in the next frame; the step ends after it.
    if (!first)
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return Fail(step, "keys need a window (run without --headless)");
    SDL_Scancode code = SDL_GetScancodeFromName(step.text.c_str());
    if (code == SDL_SCANCODE_UNKNOWN)
        return Fail(step, "no key of that name");
    SDL_Event e{};
    e.key.keysym.scancode = code;
    // The key code follows from the scancode under the current keyboard layout, so listeners that
    // read either field see the same key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    bool pushed = Push(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    // The release is pushed only if the press went in. Both are queued in the same frame, in this
    // order.
    if (!pushed || !Push(e))
        return Fail(step, std::string("the key could not be sent: ") + SDL_GetError());
    engine::Log::Info("autoplay: key {}", step.text);
    return false;
}

// Connect and disconnect finish within one call; a button takes three: down, up, then done.
bool Autoplay::Pad(Step& step, bool first) {
    if (step.text == "connect") {
        if (_pad)
            return Fail(step, "a controller is already plugged in");
        if (!SDL_WasInit(SDL_INIT_VIDEO))
            return Fail(step, "a controller needs a window (run without --headless)");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With SDL's full number of axes and buttons, the game controller enum values can serve
        // directly as indices in the virtual joystick calls below.
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Autoplay controller";
        _padIndex = SDL_JoystickAttachVirtualEx(&desc);
        _pad = _padIndex >= 0 ? SDL_JoystickOpen(_padIndex) : nullptr;
        if (!_pad)
            return Fail(step, std::string("no virtual controller: ") + SDL_GetError());
        return true;
    }
    if (step.text == "disconnect") {
        // Pulling out a controller that is not there is accepted, so a script may disconnect
        // without knowing the state. The handle is closed before its device is detached, and the
        // null pointer allows a later connect.
        if (_pad) {
            SDL_JoystickClose(_pad);
            SDL_JoystickDetachVirtual(_padIndex);
            _pad = nullptr;
        }
        return true;
    }
    if (!_pad)
        return Fail(step, "no controller is plugged in (pad connect)");
    SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(step.text.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID)
        return Fail(step, "no controller button of that name");
    // Down for one frame, up for the next: each state is read once per frame.
    if (first) {
        SDL_JoystickSetVirtualButton(_pad, button, 1);
        engine::Log::Info("autoplay: pad {}", step.text);
        _padReleased = false;
        return false;
    }
    // The second call lets go and still returns false, so the released state also gets a frame to
    // be read. The third call finds the flag set and ends the step; without that frame, two
    // presses of one button in a row could merge into one.
    if (!_padReleased) {
        SDL_JoystickSetVirtualButton(_pad, button, 0);
        _padReleased = true;
        return false;
    }
    return true;
}

bool Autoplay::PadStick(Step& step, bool first, double now) {
    if (!_pad)
        return Fail(step, "no controller is plugged in (pad connect)");
    bool left = step.args[0] == "left";
    // Scales -1 to 1 onto SDL's signed 16-bit range: 0.5 gives 16383 after truncation and -1 gives
    // -32767, so both directions reach equally far.
    auto axis = [](double v) { return Sint16(std::clamp(v, -1.0, 1.0) * 32767.0); };
    if (first) {
        _until = now + step.timeout;
        SDL_JoystickSetVirtualAxis(_pad, left ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX,
                                   axis(step.number));
        // The sign is turned because SDL's stick axes grow downward, while the script counts up as
        // positive: a Y of 1 is sent as -32767.
        SDL_JoystickSetVirtualAxis(_pad, left ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY,
                                   axis(-step.high));
    }
    if (now + 1e-6 < _until)
        return false;
    // Centres the same two axes that were set at the start, leaving the other stick as it is.
    Release(step);
    return true;
}

bool Autoplay::WindowEvent(Step& step) {
    SDL_Event e{};
    if (step.text == "close") {
        e.type = SDL_QUIT;
    } else {
        const std::pair<const char*, SDL_WindowEventID> kinds[] = {
            {"focus-lost", SDL_WINDOWEVENT_FOCUS_LOST},
            {"focus-gained", SDL_WINDOWEVENT_FOCUS_GAINED},
            {"minimized", SDL_WINDOWEVENT_MINIMIZED},
            {"restored", SDL_WINDOWEVENT_RESTORED}};
        auto it = std::find_if(std::begin(kinds), std::end(kinds),
                               [&](const auto& k) { return step.text == k.first; });
        if (it == std::end(kinds))
            return Fail(step, "no such window event");
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(it->second);
        // The event is addressed to the game's own window when there is one; otherwise the id
        // stays 0 from the initialisation.
        if (engine::Renderer* renderer = engine::Renderer::Installed())
            if (engine::Window* window = renderer->GetWindow())
                e.window.windowID = window->Id();
    }
    // Comes after the name lookup, so an unknown event name is reported as such even in a run
    // without a window.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return Fail(step, "window events need a window (run without --headless)");
    if (!Push(e))
        return Fail(step, std::string("the event could not be sent: ") + SDL_GetError());
    return true;
}

} // namespace app
