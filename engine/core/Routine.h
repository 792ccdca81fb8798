#pragma once

#include "engine/core/SmallPool.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Names a started routine; empty once it ended.
struct RoutineId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

// A timed routine: a C++20 coroutine that waits with co_await. Move-only; it
// does nothing until a behaviour starts it, and the behaviour then owns it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // While it runs, waitEntry is kResuming, or what it asked to wait for
        // when it suspends; the scheduler lists it once the resume returns.
        static constexpr uint32_t kResuming = 3u << 30;
        static constexpr uint32_t kAsksFrame = kResuming + 1, kAsksFixedStep = kResuming + 2;

        uint32_t slot = 0;      // in the scheduler
        uint32_t waitEntry = 0; // where it waits for a frame or fixed step (the scheduler's), 0 = not
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Its scheduler sees it done when the resume returns.
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return SmallPool::Shared().Allocate(size); }
        static void operator delete(void* frame, std::size_t size) { SmallPool::Shared().Free(frame, size); }
    };

    // co_await on a routine runs it as a child and resumes when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() {}
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle)
                _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle)
            _handle.destroy();
    }

    ChildAwaiter operator co_await() && { return {std::exchange(_handle, {})}; }
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle _handle;
};

// Resumes after this many seconds of game time (time scale 0 pauses it).
// Zero or less waits one frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitEntry = Routine::promise_type::kAsksFrame;
    }
    void await_resume() const noexcept {}
};

// Resumes after the next physics step.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().waitEntry = Routine::promise_type::kAsksFixedStep;
    }
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass where the condition holds (at once if it
// already holds).
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    bool await_ready() const { return !condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes when another started routine ends (at once if it already has).
struct WaitForRoutine {
    RoutineId id;
    bool await_ready() const;
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace engine
