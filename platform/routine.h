#pragma once
// Routines: game logic that runs over several frames, written as C++20
// coroutines.
//
//   eng::Routine Fade(float step) {
//       while (alpha < 1) { alpha += step; co_await eng::WaitEndOfFrame{}; }
//   }
//   ...
//   startRoutine(Fade(0.05f));   // runs at once up to its first wait
//
// A routine belongs to the component that started it. It is resumed by the
// runtime once per rendered frame (see runtime.h for where in the frame), and
// it ends when it returns, when it is stopped, when it throws (logged), or
// when its object is deactivated (also by a builder, or by parenting under
// an inactive object) or its destroy is requested; a routine of an inactive
// object never resumes. Disabling only the component does not end it.
// Starting one on an inactive object or one being destroyed does nothing
// (logged).
//
// One routine may wait for another: `co_await OtherRoutine(...)` runs the
// inner routine at once and resumes the outer one in the same instant the
// inner one returns. If the inner one throws, both end there.
//
// Waits of seconds count whole microseconds; an infinite wait, or one beyond
// the clock's range, never ends (time.h).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

namespace detail {
struct RoutineTask;
}

class Routine {
public:
    struct promise_type {
        detail::RoutineTask* task = nullptr;          // the top-level routine this frame belongs to
        std::coroutine_handle<> continuation;          // outer routine waiting for this one

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine from inside another one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
        handle_.promise().task = outer.promise().task;
        handle_.promise().continuation = outer;
        return handle_;
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine is waiting for.
enum class WaitKind : std::uint8_t {
    None,
    NextFrame,     // resumes in the routine pass of the next frame
    ScaledTime,    // seconds of game time (stands still at time scale 0)
    RealTime,      // seconds of real time (runs on while paused)
    EndOfFrame,    // resumes after the frame is drawn, the same frame when possible
};

namespace detail {
// Records the wait on the routine's task and remembers where to resume.
void suspendOn(RoutineTask* task, std::coroutine_handle<> where, WaitKind kind, float seconds);
}

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendOn(h.promise().task, h, WaitKind::NextFrame, 0.0f); }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendOn(h.promise().task, h, WaitKind::ScaledTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendOn(h.promise().task, h, WaitKind::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { detail::suspendOn(h.promise().task, h, WaitKind::EndOfFrame, 0.0f); }
    void await_resume() const noexcept {}
};

// Handle returned by Component::startRoutine, to stop that routine alone.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace eng
