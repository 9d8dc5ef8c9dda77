// Stored text comes back from disk and from the cloud: whatever it holds,
// reading it must never crash, read out of bounds or overflow. Seeded random
// mutations of valid records run under the sanitizers.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "PlayerDataFixture.h"
#include "playerdata/TextRecord.h"

namespace {

// A few thousand variants of `seed`: bytes replaced, cut, repeated, and
// separators inserted, plus some plain random strings.
std::vector<std::string> mutations(const std::string& seed, unsigned rngSeed, int count) {
    std::mt19937 rng(rngSeed);
    const std::string alphabet = "0123456789-_|.eE+,;:TrueFalsenaif \t\x01\xff";
    std::vector<std::string> out;
    for (int n = 0; n < count; ++n) {
        std::string s = seed;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits && !s.empty(); ++e) {
            const std::size_t at = rng() % s.size();
            switch (rng() % 5) {
                case 0: s[at] = alphabet[rng() % alphabet.size()]; break;
                case 1: s.erase(at, 1 + rng() % 16); break;
                case 2: s.insert(at, s.substr(at, 1 + rng() % 32)); break;
                case 3: s.insert(at, 1, "|-_"[rng() % 3]); break;
                case 4: s.resize(at); break;
            }
        }
        out.push_back(std::move(s));
    }
    for (int n = 0; n < count / 10; ++n) {
        std::string s(rng() % 200, ' ');
        for (char& c : s) c = alphabet[rng() % alphabet.size()];
        out.push_back(std::move(s));
    }
    return out;
}

TEST(StoredText, RecordReaderTakesAnyText) {
    const std::string record = "12|-3|0.4|1e-05|True|false|text||7";
    for (const std::string& s : mutations(record, 7u, 4000)) {
        textrecord::Reader r(s);
        for (std::size_t i = 0; i < r.size() + 2; ++i) {
            (void)r.getInt(i);
            (void)r.getInt64(i);
            (void)r.getFloat(i);
            (void)r.getBool(i);
        }
    }
}

TEST_F(PlayerDataTest, UserDataStringFromTheCloudTakesAnyText) {
    DataManager& dm = dataManager();
    const std::string valid = dm.UserDataToString();
    for (const std::string& s : mutations(valid, 11u, 1500)) {
        dm.UserDataFromString(s);
        ASSERT_GE(dm.currentlevel, 1) << s;
        ASSERT_LE(dm.currentlevel, 21) << s;
    }
}

}  // namespace
