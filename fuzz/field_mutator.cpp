// The text targets' mutator (libFuzzer builds only): half the time it puts
// values of the target's dictionary (the -dict file: the integer limits,
// the float extremes) in the place of one to three whole fields of the
// input, each a run of bytes between the separators "|", ",", space and
// line break, so a record reaches such values with every other field still
// readable; the
// rest of the time libFuzzer mutates as it would. Inserted at a random
// place, as libFuzzer puts dictionary words, the value almost always spoils
// the field it lands in, and the record is refused before it is used.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::vector<std::string>& values() {
    static std::vector<std::string> list;
    return list;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The value of one dictionary line, name="value" with \\, \" and \xNN.
bool parseEntry(std::string_view line, std::string& out) {
    const std::size_t open = line.find('"');
    if (open == std::string_view::npos || line.size() < open + 2 || line.back() != '"') return false;
    const std::string_view body = line.substr(open + 1, line.size() - open - 2);
    out.clear();
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            out += body[i];
            continue;
        }
        if (i + 1 >= body.size()) return false;
        const char e = body[++i];
        if (e == '\\' || e == '"') {
            out += e;
        } else if (e == 'x' && i + 2 < body.size() && hex(body[i + 1]) >= 0 && hex(body[i + 2]) >= 0) {
            out += static_cast<char>(hex(body[i + 1]) * 16 + hex(body[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return true;
}

bool separator(std::uint8_t c) { return c == '|' || c == ',' || c == ' ' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const std::string_view arg((*argv)[i]);
        if (arg.rfind("-dict=", 0) != 0) continue;
        std::ifstream in(std::string(arg.substr(6)));
        std::string line, value;
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '#' && parseEntry(line, value) && !value.empty()) values().push_back(value);
    }
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    if (values().empty() || size == 0 || random() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    // The fields' starts and ends.
    std::vector<std::pair<std::size_t, std::size_t>> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && !separator(data[i])) continue;
        fields.emplace_back(start, i);
        start = i + 1;
    }
    // One to three fields, the last first, so the places of the others
    // stand (a fault may need a few values together: a timer and its
    // length, or a state and the value it brings back).
    std::vector<std::size_t> picks(1 + random() % 3);
    for (std::size_t& p : picks) p = random() % fields.size();
    std::sort(picks.begin(), picks.end());
    picks.erase(std::unique(picks.begin(), picks.end()), picks.end());
    for (auto k = picks.rbegin(); k != picks.rend(); ++k) {
        const auto [from, to] = fields[*k];
        const std::string& value = values()[random() % values().size()];
        const std::size_t grown = size - (to - from) + value.size();
        if (grown > maxSize) break;
        std::memmove(data + from + value.size(), data + to, size - to);
        std::memcpy(data + from, value.data(), value.size());
        size = grown;
    }
    return size;
}
