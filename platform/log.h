#pragma once
// The engine's log. The game writes only here; tests read it back.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void write(LogLevel level, std::string text);

    const std::vector<LogEntry>& entries() const { return entries_; }
    // True when some entry contains `fragment`.
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { entries_.clear(); }

    // Also print every entry to standard error (the desktop game does),
    // whole.
    void setEcho(bool on) { echo_ = on; }
    // Keep at most this many entries; the older half goes when it is reached.
    void setCapacity(std::size_t n) { capacity_ = n; }
    std::size_t capacity() const { return capacity_; }
    // Entries no longer kept.
    std::size_t dropped() const { return dropped_; }

    // A kept entry holds at most this many bytes of its text (the rest is
    // cut, marked with "..."), so the log stays bounded in a long run.
    static constexpr std::size_t kMaxEntryBytes = 2000;

private:
    std::vector<LogEntry> entries_;
    std::size_t capacity_ = 10000;
    std::size_t dropped_ = 0;
    bool echo_ = false;
};

}  // namespace eng
