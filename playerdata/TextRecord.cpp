/*
 * Numbers, truth values and lists are turned into record fields and back here. Formatting runs
 * std::to_chars into stack buffers, and number parsing goes through parseWhole, which takes a
 * field only if std::from_chars reads it to its last character. Writer appends formatted fields to
 * one string. Reader splits its text once, and its typed getters pass a field through a parser and
 * then counted(). Reader keeps views, so the text given to it must outlive it.
 */
#include "playerdata/TextRecord.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace textrecord {

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            // After a trailing separator, start equals text.size(), a position substr still
            // accepts; it yields the empty last item.
            items.push_back(text.substr(start));
            return items;
        }
        items.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& items, char separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

std::string formatInt(long long value) {
    // The longest value, "-9223372036854775808", takes 20 characters, so to_chars cannot run out
    // of room and r.ec goes unchecked.
    std::array<char, 24> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return std::string(buf.data(), r.ptr);
}

std::string formatFloat(float value) {
    // std::to_chars never consults the locale: "." whatever the machine.
    std::array<char, 48> buf{};
    // Seven digits do not always read back to the same float: 16777216 is written "1.677722e+07",
    // which is 16777220.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::general, 7);
    return std::string(buf.data(), r.ptr);
}

std::string formatFloatPlain(float value) {
    // The largest float is 39 digits long in plain decimal, the smallest 45
    // places after the point, with room to spare.
    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    return std::string(buf.data(), r.ptr);
}

std::string formatBool(bool value) { return value ? "True" : "False"; }

namespace {
template <class T>
std::optional<T> parseWhole(std::string_view field) {
    if (field.empty()) return std::nullopt;
    T value{};
    const char* end = field.data() + field.size();
    const auto r = std::from_chars(field.data(), end, value);
    // Both tests are needed: "12x" gives 12 without an error but stops at the "x", while
    // "99999999999" as an int is read to its end but is out of range.
    if (r.ec != std::errc{} || r.ptr != end) return std::nullopt;
    return value;
}

// Only `a` is lowered, and only its ASCII letters, so `b` must be passed in lower case.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}
}  // namespace

std::optional<int> parseInt(std::string_view field) { return parseWhole<int>(field); }
std::optional<long long> parseInt64(std::string_view field) { return parseWhole<long long>(field); }

std::optional<float> parseFloat(std::string_view field) {
    // from_chars also takes "inf" and "nan"; no record holds them.
    const auto value = parseWhole<float>(field);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Rebuilds the number without "+" and commas, then leaves the verdict to parseFloat: "+1,234.5"
// gives "1234" from the loop, ".5" as the rest, and so "1234.5".
std::optional<float> parseGroupedFloat(std::string_view field) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::string plain;
    plain.reserve(field.size());
    std::size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        // A "+" is not copied, since from_chars would refuse it.
        if (field[i] == '-') plain += '-';
        ++i;
        // One sign only ("+-1" is not a number).
        if (i < field.size() && (field[i] == '+' || field[i] == '-')) return std::nullopt;
    }
    // The whole part, its separators dropped.
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (digit(c)) {
            plain += c;
        } else if (c == ',') {
            // Refuses ",5", "1," and "1,,2". Group sizes are not checked, so "1,2" reads as 12.
            if (i == 0 || !digit(field[i - 1]) || i + 1 >= field.size() || !digit(field[i + 1])) return std::nullopt;
        } else {
            // Stray characters stop the loop too; they land in the rest, where parseFloat rejects
            // them.
            break;
        }
    }
    // The fraction and the exponent as they are.
    const std::string_view rest = field.substr(i);
    if (rest.find(',') != std::string_view::npos) return std::nullopt;
    plain += rest;
    return parseFloat(plain);
}

std::optional<bool> parseBool(std::string_view field) {
    if (equalsIgnoringCase(field, "true")) return true;
    if (equalsIgnoringCase(field, "false")) return false;
    return std::nullopt;
}

Writer& Writer::addField(std::string_view field) {
    // The count decides, not whether text_ is empty: an empty first field followed by 5 must give
    // "|5".
    if (count_++) text_ += separator_;
    text_ += field;
    return *this;
}

Reader::Reader(std::string_view text, char separator) : fields_(split(text, separator)) {}

std::optional<int> Reader::tryInt(std::size_t index) { return counted(parseInt(field(index))); }
std::optional<float> Reader::tryFloat(std::size_t index) { return counted(parseFloat(field(index))); }
std::optional<bool> Reader::tryBool(std::size_t index) { return counted(parseBool(field(index))); }

// The fallback comes after counted(), so a 0 from a bad field still raises failures_; reading that
// field twice counts two.
int Reader::getInt(std::size_t index) { return tryInt(index).value_or(0); }
long long Reader::getInt64(std::size_t index) { return counted(parseInt64(field(index))).value_or(0); }
float Reader::getFloat(std::size_t index) { return tryFloat(index).value_or(0.0f); }
bool Reader::getBool(std::size_t index) { return tryBool(index).value_or(false); }

}  // namespace textrecord
