#pragma once
// A broken promise of the code under fuzzing: printed with the input's
// description, then abort(), which libFuzzer and the corpus driver both
// report as a failure with the input kept.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace fuzzsupport {

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) fail(what, detail);
}

}  // namespace fuzzsupport
