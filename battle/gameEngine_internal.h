#pragma once
// Small helpers the controller's files share: defined integer arithmetic
// for counts that have no bound (score and unit numbers wrap round, money
// and health stop at the ends of the integer range), a float's
// whole part that never hits undefined behaviour, and writing a HUD text.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/ref.h"
#include "platform/sprites.h"
#include "playerdata/DataManager.h"

namespace battle {

// a + b with two's-complement wrap-around instead of overflow.
inline int wrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline int wrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// a + b and a - b stopped at the ends of int's range: for money and health,
// where turning over would make money given a debt, or a heal a loss.
inline int clampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
inline int saturatingAdd(int a, int b) { return clampToInt(static_cast<std::int64_t>(a) + b); }
inline int saturatingSub(int a, int b) { return clampToInt(static_cast<std::int64_t>(a) - b); }

// The whole part of v (truncation toward zero); NaN reads as 0 and values
// beyond int's range stay at its ends.
inline int truncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Cosine and sine computed in double and rounded once, so they are correctly
// rounded and a replay gives the same bits everywhere.
inline float cosf_exact(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
inline float sinf_exact(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// The battle's word for the chosen difficulty ("Easy", "Medium" or "Hard"
// by exact equality, tested in that order; "Easy" for a value equal to none).
inline const char* difficultyWord(const DataManager& dm) {
    if (dm.levelDifficultyValue == dm.DifficultyEasy) return "Easy";
    if (dm.levelDifficultyValue == dm.DifficultyMedium) return "Medium";
    if (dm.levelDifficultyValue == dm.DifficultyHard) return "Hard";
    return "Easy";
}

// Sets a HUD text and shows it.
inline void setText(const eng::Ref<eng::TextMesh>& label, std::string text) {
    if (eng::TextMesh* t = label.get()) {
        t->setText(std::move(text));
        t->commit();
    }
}
inline void setText(const eng::Ref<eng::TextMesh>& label, std::string text, eng::Color color) {
    if (eng::TextMesh* t = label.get()) {
        t->setText(std::move(text));
        t->setColor(color);
        t->commit();
    }
}
// What a HUD text shows now ("" when there is none).
inline std::string textOf(const eng::Ref<eng::TextMesh>& label) {
    const eng::TextMesh* t = label.get();
    return t ? t->text() : std::string();
}

}  // namespace battle
