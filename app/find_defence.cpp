// The defence finder: searches for a build script that wins one map on one
// difficulty on every seed asked for, or checks one on every seed.
// td_find_defence --help says how to use it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "content/battle/DefenceSearch.h"

namespace {

// The run's exit status; `linesAreTheResult` says whether its lines on
// standard output are what it was run for (a check, the help) rather than
// a search's progress, whose result is its plan file.
int findDefence(int argc, char** argv, bool& linesAreTheResult) {
    const std::string program = "td_find_defence";
    std::vector<std::string> args(argv + 1, argv + argc);
    content::battle::SearchArgs parsed = content::battle::parseSearchArgs(args);
    linesAreTheResult = parsed.help || !parsed.options.check.empty();
    if (parsed.help) {
        std::fputs(content::battle::searchUsage(program).c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), parsed.error.c_str(),
                     content::battle::searchUsage(program).c_str());
        return 2;
    }
    std::string line = program;
    for (const std::string& a : args) line += " " + a;
    parsed.options.commandLine = line;
    auto say = [](const std::string& text) {
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    };
    if (!parsed.options.check.empty()) return content::battle::checkDefence(parsed.options, say) ? 0 : 1;
    const content::battle::SearchResult r = content::battle::searchDefence(parsed.options, say);
    if (!r.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), r.error.c_str());
        return 1;
    }
    std::printf("best plan in %s: won %d of %zu seeds\n", parsed.options.out.c_str(), r.score.won(),
                parsed.options.seeds.size());
    return r.score.wonAll() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool linesAreTheResult = false;
    const int status = findDefence(argc, argv, linesAreTheResult);
    // The lines of a check lost on the way (a full disk) are no check to
    // trust; a search's progress lost (its output piped to head) fails
    // nothing.
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && linesAreTheResult) {
        std::fprintf(stderr, "td_find_defence: cannot write the output%s%s\n", errno ? ": " : "",
                     errno ? std::strerror(errno) : "");
        return status == 0 ? 1 : status;
    }
    return status;
}
