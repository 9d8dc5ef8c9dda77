#pragma once
// The runtime's record of one running top-level routine (internal).

#include <coroutine>
#include <cstdint>
#include <string>

#include "platform/routine.h"

namespace eng {
class Runtime;
class Component;

namespace detail {

struct RoutineTask {
    std::uint64_t id = 0;
    std::uint32_t slot = 0;               // place in the runtime's list
    Runtime* runtime = nullptr;
    Component* owner = nullptr;           // null once the routine has ended
    Routine::Handle root;                 // owned: destroyed with the task
    std::coroutine_handle<> resumePoint;  // innermost suspended routine
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;           // frame in which the wait began
    std::int64_t until = 0;               // for timed waits, in the wait's own clock
    bool waitEndPass = false;             // the wait began during an end-of-frame pass
    bool finished = false;
    bool stopped = false;
    bool running = false;
    bool failed = false;
    bool reported = false;                // the failure has been logged
    std::string error;

    RoutineTask() = default;
    RoutineTask(const RoutineTask&) = delete;
    RoutineTask& operator=(const RoutineTask&) = delete;
    ~RoutineTask() {
        if (root) root.destroy();
    }

    void resume();
    // Ends the routine. Its frame (and everything the routine holds) is
    // freed at once, or, when it is running (it stopped itself), as soon as
    // it suspends.
    void stop() {
        stopped = true;
        if (!running) freeFrame();
    }
    void freeFrame() {
        if (root) root.destroy();
        root = {};
        resumePoint = {};
    }
};

}  // namespace detail
}  // namespace eng
