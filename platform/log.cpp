/*
 * Keeps a bounded list of messages and searches it. Echo comes first, so printed text is whole
 * even when the entry is trimmed or not kept.
 */
#include "platform/log.h"

#include <cstdio>

namespace eng {

void Log::write(LogLevel level, std::string text) {
    if (echo_) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
    }
    if (capacity_ == 0) {
        ++dropped_;
        return;
    }
    if (entries_.size() >= capacity_) {
        // Dropping half at once keeps the costly front erase rare: 10000 entries become 5000.
        // Rounding up lets a capacity of 1 still free a slot.
        const std::size_t gone = (entries_.size() + 1) / 2;
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<long>(gone));
        dropped_ += gone;
    }
    if (text.size() > kMaxEntryBytes) {
        std::size_t cut = kMaxEntryBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
        text.resize(cut);
        text += "...";
    }
    entries_.push_back({level, std::move(text)});
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts matching entries, not occurrences within one.
std::size_t Log::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const LogEntry& e : entries_)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace eng
