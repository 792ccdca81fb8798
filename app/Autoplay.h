#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiRect.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

typedef struct _SDL_Joystick SDL_Joystick;

namespace engine {
class Slider;
class World;
} // namespace engine

namespace app {

// A script of player actions, one per line ('#' starts a comment):
//   wait SECONDS                 game time
//   wait-menu NAME TIMEOUT       until an object of that name is shown
//   wait-log TEXT TIMEOUT        until a log line (since the last wait-log) contains TEXT
//   click TEXT                   the shown, interactable button with that object
//                                name, button name or label (one that is shown
//                                but not yet pressable is waited for up to 5 s)
//   click-path A/B/C             the same, by the end of its object path
//   axis NAME VALUE SECONDS      hold an input axis
//   wait-aim NAME MIN MAX TIMEOUT
//                                until the shown object's right axis points
//                                sideways (its world x) between MIN and MAX:
//                                a swinging aim marker at the wanted angle
//   wait-over A B TIMEOUT        until the centre of the shown UI element A
//                                comes onto the shown UI element B on screen
//                                (a cursor arriving in a zone)
//   wait-near NAME METRES TIMEOUT
//                                until the shown object stands within METRES of
//                                the character the stick moves (over the ground):
//                                an opponent coming into reach
//   walk-to NAME TIMEOUT         steer the stick toward the shown object of that
//                                name until the player stands within a metre of it
//   slide NAME FRACTION          drag the shown slider of that name from its start
//                                to that fraction of its length, over half a second
//   action                       press the action button for one frame
//   key NAME                     press and release a key (SDL's key names:
//                                Down, Return, Escape, Tab, F11, ...); needs a window
//   pad connect|disconnect       plug in or pull out a virtual game controller
//   pad BUTTON                   press and release one of its buttons (SDL's
//                                names: a, b, start, dpup, dpdown, dpleft, dpright, ...)
//   pad-stick left|right X Y SECONDS   hold a stick (-1..1, up is positive)
//   expect-focus NAME            the keyboard focus is on the object of that name
//                                or the end of its path
//   expect-hidden NAME           no object of that name is shown
//   window focus-lost|focus-gained|minimized|restored|close   what the window manager says
//   screenshot PATH
//   repeat-until NAME TIMEOUT    plays the lines up to its "end" again and again
//   ...                          until an object of that name is shown (looked
//   end                          for before each line and while one waits), as
//                                a player keeps fighting until the match is won;
//                                a line that fails inside stops the round, and
//                                the block then waits for NAME for the rest of
//                                its TIMEOUT. Blocks do not nest.
//   quit
// Timeouts count real seconds, so they run out while the game is paused.
class Autoplay {
public:
    enum class Status { Running, Finished, Failed };

    // Reads a script; on a syntax error returns nothing and says which line.
    static std::optional<Autoplay> Load(const std::filesystem::path& file, std::string& error);

    // Runs the steps that can run before the next frame.
    Status Tick(engine::World& world);
    const std::string& Failure() const { return _failure; }

private:
    enum class Verb {
        Wait,
        WaitMenu,
        WaitLog,
        Click,
        ClickPath,
        Axis,
        WaitAim,
        WaitOver,
        WaitNear,
        WalkTo,
        Slide,
        Action,
        Key,
        Pad,
        PadStick,
        ExpectFocus,
        ExpectHidden,
        Window,
        Screenshot,
        RepeatUntil,
        End,
        Quit,
    };
    struct Step {
        int line = 0;
        Verb kind = Verb::Quit;
        std::string verb; // as written, for messages
        std::string text; // the rest of the line
        std::vector<std::string> args;
        double number = 0.0;  // seconds, the axis value, a stick's x, or the low end of a range
        double high = 0.0;    // the high end of a range, or a stick's y
        double timeout = 0.0; // seconds
        size_t pair = 0;      // repeat-until: its end; end: its repeat-until
    };

    bool Fail(const Step& step, const std::string& why);
    // False while the step waits; true when it is done.
    bool Run(Step& step, engine::World& world);
    bool Click(const Step& step, engine::World& world, bool byPath, bool first);
    bool WalkTo(Step& step, engine::World& world, bool first);
    bool Key(Step& step, bool first);
    bool Pad(Step& step, bool first);
    bool PadStick(Step& step, bool first, double now);
    bool WindowEvent(Step& step);
    bool Slide(Step& step, engine::World& world, bool first);
    // Inside a repeat-until block: true once the block is left for good.
    bool LeaveBlock(engine::World& world);
    // Lets go of what a step that is cut short holds (an axis, the stick).
    void Release(const Step& step);
    bool EndOfRound(const Step& end, engine::World& world);

    std::vector<Step> _steps;
    size_t _next = 0;
    static constexpr size_t kNoBlock = size_t(-1);
    size_t _block = kNoBlock; // the repeat-until being played
    double _blockUntil = 0.0;
    std::string _roundFailure; // of the line that stopped the current round
    bool _started = false;     // the current step has begun
    double _until = 0.0;
    double _since = 0.0;
    engine::Ref<engine::Slider> _slider; // the one a slide step drags
    engine::UiRect _slideRect;
    size_t _logMark = 0;
    std::string _heldAxis;
    bool _actionHeld = false;
    bool _wasOver = false; // wait-over: A was over B when last looked at
    std::string _failure;
    // The virtual game controller, while plugged in.
    int _padIndex = -1;
    SDL_Joystick* _pad = nullptr;
    bool _padReleased = false;
    std::unique_ptr<engine::LogCapture> _log = std::make_unique<engine::LogCapture>();
};

} // namespace app
