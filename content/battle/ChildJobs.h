#pragma once
// Tasks run side by side, each in a child process of its own: the report's
// battles, which share nothing but must not share the process's state
// either (the runtime's services, the random source, anything a battle
// leaves behind), and so play exactly as one battle in a run of its own.

#include <functional>
#include <string>

namespace content::battle {

// Runs tasks 0 to count - 1, at most `jobs` at once (at least one). Each
// task runs in a fresh child forked from this process and its result is
// the text it returns there; `onDone(i, text, ok)` hears each task as it
// ends, in the order they end. A child that throws, dies or exits without
// handing its whole result over gives ok false and a text saying how.
void runInChildProcesses(int count, int jobs, const std::function<std::string(int)>& task,
                         const std::function<void(int, const std::string&, bool)>& onDone);

}  // namespace content::battle
