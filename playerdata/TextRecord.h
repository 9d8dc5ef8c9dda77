#pragma once
// Stored text records: fields joined by "|" (the user-data string of the
// cloud saved game and the saved battle both use them).
//
// Field formats, the same on every machine whatever its locale:
//   - integers: plain decimal, a leading "-" when negative;
//   - floats: the general number format with at most 7 significant digits
//     and "." as the decimal separator ("0.7", "1500", "1e-05", "1e+07");
//   - booleans: "True" / "False", read back in any letter case;
//   - text: as is (it must not hold the separator).
//
// A field that does not parse reads as 0 or false. Every reader reports it:
// the parse* functions return an empty optional, and Reader counts the
// fields that failed, so the caller decides what a bad record means.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace textrecord {

inline constexpr char kSeparator = '|';

// Splits at every separator, keeping empty items: "" gives one empty item,
// "a|" gives "a" and "". The views point into `text`.
std::vector<std::string_view> split(std::string_view text, char separator = kSeparator);

// Joins the items with the separator between them (none after the last).
std::string join(const std::vector<std::string>& items, char separator = kSeparator);

std::string formatInt(long long value);
std::string formatFloat(float value);
// A float in plain decimal with as few digits as read back to the same
// float, never with an exponent ("0.7", "0.00001", "1500"); it holds a "-"
// only when the value is negative.
std::string formatFloatPlain(float value);
std::string formatBool(bool value);

// Exactly what the format functions write, nothing around it (no spaces, no
// "+"). parseInt rejects values outside 32 bits; parseFloat rejects values
// outside the float range and the non-finite ones, which no record holds.
std::optional<int> parseInt(std::string_view field);
std::optional<long long> parseInt64(std::string_view field);
std::optional<float> parseFloat(std::string_view field);
std::optional<bool> parseBool(std::string_view field);
// A float as a number field of the current locale reads back (the saved
// battle's records): what parseFloat reads, and also with a leading "+"
// and with "," group separators between the digits of its whole part, so
// "1,234.5" is 1234.5 and "-1,000e3" is -1000000. A separator must stand
// between two digits; none may stand in the fraction or the exponent.
std::optional<float> parseGroupedFloat(std::string_view field);

// Builds one record field by field.
class Writer {
public:
    explicit Writer(char separator = kSeparator) : separator_(separator) {}

    Writer& add(int value) { return addField(formatInt(value)); }
    Writer& add(long long value) { return addField(formatInt(value)); }
    Writer& add(float value) { return addField(formatFloat(value)); }
    Writer& addPlain(float value) { return addField(formatFloatPlain(value)); }
    Writer& add(bool value) { return addField(formatBool(value)); }
    Writer& add(std::string_view text) { return addField(text); }
    Writer& add(const char* text) { return addField(std::string_view(text)); }
    // A separator after the last field (a record that ends with an empty item).
    Writer& addEmpty() { return addField({}); }

    const std::string& str() const { return text_; }
    std::size_t fieldCount() const { return count_; }

private:
    Writer& addField(std::string_view field);
    std::string text_;
    std::size_t count_ = 0;
    char separator_;
};

// Reads the fields of one record by index. A missing index reads as an empty
// field, which does not parse; every read that fails is counted.
class Reader {
public:
    explicit Reader(std::string_view text, char separator = kSeparator);

    std::size_t size() const { return fields_.size(); }
    bool has(std::size_t index) const { return index < fields_.size(); }
    std::string_view field(std::size_t index) const { return has(index) ? fields_[index] : std::string_view{}; }

    // 0 / false when the field is missing or does not parse.
    int getInt(std::size_t index);
    long long getInt64(std::size_t index);
    float getFloat(std::size_t index);
    bool getBool(std::size_t index);
    // The value, or nothing (also counted as a failure).
    std::optional<int> tryInt(std::size_t index);
    std::optional<float> tryFloat(std::size_t index);
    std::optional<bool> tryBool(std::size_t index);

    std::size_t failures() const { return failures_; }
    bool allParsed() const { return failures_ == 0; }

private:
    template <class T>
    std::optional<T> counted(std::optional<T> value) {
        if (!value) ++failures_;
        return value;
    }
    std::vector<std::string_view> fields_;
    std::size_t failures_ = 0;
};

}  // namespace textrecord
