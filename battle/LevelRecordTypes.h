#pragma once
// The value records of the running level record, kept apart from the
// component so that the wave expansion, the road sampling and their tests
// need no scene: a unit type, one road's wave table, one sampled lane, and
// the two containers the record and the level tables use (a shared array
// and a row-major grid).

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math.h"

namespace levelrecord {

inline constexpr int MAX_ALTERNATIVE_PATH = 4;         // lanes per road
inline constexpr int MAX_COUNT_UNITS = 24;             // unit types 1 to 24
inline constexpr int MAX_NUMBER_UNITS = 24;
inline constexpr int MAX_COUNT_UNIT_TYPE_IN_WAVE = 24; // items per wave string
inline constexpr int MAX_INTERVAL_UNITS_IN_WAVE = 45;  // interval cap in ticks
inline constexpr float MIN_SPEED = 1.7f;               // speed reference of the expansion
inline constexpr float BASE_HEALTH = 100.0f;           // health reference of the expansion

// One unit type.
struct UNIT_ENEMY_DATA {
    float HEALTH = 0.0f;        // hit points before the difficulty and map factors
    int HEALTH_DAMAGE = 0;      // health the player loses when the unit arrives
    int MONEY = 0;              // kill money before the map factor
    std::string UnitName;       // name, and the clip an animated unit plays
    float VELOSITY = 0.0f;      // speed factor
    bool isAir = false;
    float width = 0.0f;         // footprint in points
    float height = 0.0f;
    std::string imageName;      // the sprite of a unit that is not animated
    bool isAnimated = false;
};

// One road's wave table: the coefficients and wave strings a level table
// sets, and the spawn lists the expansion writes and the wave machine
// consumes in place.
struct THE_WAVES {
    float DIFFICULTY_COUNT_COEFFICIENT = 0.0f;         // C
    float DIFFICULTY_COUNT_COEFFICIENT_POW = 0.0f;     // P
    float DIFFICULTY_INTERVAL_COEFFICIENT_POW = 0.0f;  // IP
    int START_COUNT = 0;
    int START_INTERVAL = 0;
    std::vector<std::string> WAVES;
    // Spawn lists, equal in length: one entry per item of each wave string,
    // then a closing entry (-1, -1, -1).
    std::vector<int> UnitType;
    std::vector<int> UnitInterval;
    std::vector<int> UnitCount;
    int currentIndex = 0;
    int gameTimeCounter = 0;
};

// One sampled lane: points on the 2048 by 1536 map, y up, entry first.
struct PATH_POINTS {
    std::vector<eng::Vec2> PointsPath;
};

// An array that a level table and the level record hold together: copying
// the handle shares the elements, so a write through either is seen by both
// (the battle changes the table's own wave tables and tower availability).
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    explicit SharedArray(std::size_t n) : p_(std::make_shared<std::vector<T>>(n)) {}
    explicit SharedArray(std::vector<T> values) : p_(std::make_shared<std::vector<T>>(std::move(values))) {}

    explicit operator bool() const { return p_ != nullptr; }
    std::size_t size() const { return p_ ? p_->size() : 0; }
    bool empty() const { return size() == 0; }
    T& operator[](std::size_t i) const { return (*p_)[i]; }
    T* begin() const { return p_ ? p_->data() : nullptr; }
    T* end() const { return p_ ? p_->data() + p_->size() : nullptr; }
    std::span<T> span() const { return p_ ? std::span<T>(*p_) : std::span<T>(); }
    operator std::span<T>() const { return span(); }
    // The same array object (not merely equal values).
    bool sameAs(const SharedArray& o) const { return p_ == o.p_; }

private:
    std::shared_ptr<std::vector<T>> p_;
};

// A row-major grid [rows, cols], every cell value-initialised.
template <class T>
class Grid {
public:
    Grid() = default;
    Grid(int rows, int cols)
        : rows_(rows < 0 ? 0 : rows), cols_(cols < 0 ? 0 : cols),
          cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_)) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool contains(int r, int c) const { return r >= 0 && c >= 0 && r < rows_ && c < cols_; }
    T& operator()(int r, int c) { return cells_[index(r, c)]; }
    const T& operator()(int r, int c) const { return cells_[index(r, c)]; }
    bool operator==(const Grid&) const = default;

private:
    std::size_t index(int r, int c) const {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c);
    }
    int rows_ = 0;
    int cols_ = 0;
    std::vector<T> cells_;
};

}  // namespace levelrecord
