#pragma once
// The errors the runtime logs when a component callback or a routine throws.
// The runtime goes on with the frame after one, so a test that only looks at
// the game's state would not see the fault: fixtures check this list is empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"

namespace td_test {

inline std::vector<std::string> callbackErrors(const eng::Log& log) {
    std::vector<std::string> out;
    for (const eng::LogEntry& e : log.entries())
        if (e.level == eng::LogLevel::Error &&
            (e.text.find("\" failed: ") != std::string::npos || e.text.find("\" ended with an error: ") != std::string::npos))
            out.push_back(e.text);
    return out;
}

// Fails the test, naming each one, when a callback or a routine threw.
inline void expectNoCallbackErrors(const eng::Log& log) {
    EXPECT_EQ(callbackErrors(log), std::vector<std::string>{}) << "a callback or a routine threw";
}

}  // namespace td_test
