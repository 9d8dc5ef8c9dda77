/*
 * Turns analytics calls into JSON lines appended to one file, and parses such a file back into
 * records. start checks the key, settles the path, opens the file and begins the session; the
 * public calls then check their input and hand a record to write, which formats it, turns a full
 * file over and appends the line. fd_ and size_ describe the open file and are kept in step by
 * openFile, rotate and write. started_ gates the recording calls, while sessionOpen_ keeps session
 * starts and ends alternating. User properties are also held in memory, so additions have a
 * running total.
 */
#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/storage.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

Json toJson(const AnalyticsValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<int>(&v)) return *i;
    const float f = std::get<float>(v);
    if (!std::isfinite(f)) return nullptr;
    // Widening to double is exact, so fromJson's cast back gives the same float, although the text
    // is longer: 0.1f is written as 0.10000000149011612.
    return static_cast<double>(f);
}

std::optional<AnalyticsValue> fromJson(const Json& j) {
    if (j.is_string()) return AnalyticsValue(j.get<std::string>());
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        // An integer outside the range of int is kept as a float rather than cut off: 3000000000
        // comes back as 3e9f.
        if (v >= INT32_MIN && v <= INT32_MAX) return AnalyticsValue(static_cast<int>(v));
        return AnalyticsValue(static_cast<float>(v));
    }
    if (j.is_number_float()) return AnalyticsValue(static_cast<float>(j.get<double>()));
    return std::nullopt;
}

std::string utcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

bool plausibleKey(std::string_view key) {
    // A key is 1 to 256 bytes, each a printable ASCII character other than the space (0x21 to
    // 0x7e), so a stray newline or a UTF-8 letter makes it malformed.
    if (key.empty() || key.size() > 256) return false;
    for (const char c : key)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

}  // namespace

Analytics::Analytics(Log& log, std::filesystem::path file) : log_(log), file_(std::move(file)) {}

Analytics::Analytics(Log& log, FileLocator locate) : log_(log), locate_(locate.find()) {}

Analytics::~Analytics() {
    // The closing session_end is written through fd_, so the session must end before the
    // descriptor is closed.
    shutdown();
    if (fd_ >= 0) ::close(fd_);
}

bool Analytics::start(std::string_view apiKey, AnalyticsOptions options) {
    // While the client runs, a second start changes nothing: its key and options are ignored.
    if (started_) return true;
    if (!plausibleKey(apiKey)) {
        log_.warning(apiKey.empty() ? "Analytics not started: no API key is set"
                                    : "Analytics not started: the API key is malformed");
        return false;
    }
    // The locator is asked only while no path is known; the path it gives is kept for later
    // starts.
    if (file_.empty() && locate_) file_ = locate_();
    if (file_.empty()) {
        log_.warning("Analytics not started: no file to record to");
        return false;
    }
    options_ = options;
    // shutdown leaves the descriptor open, so a start after it goes on with the same file and
    // size_.
    if (fd_ < 0 && !openFile()) {
        log_.error("Analytics not started: cannot open " + file_.filename().string() + ": " + std::strerror(errno));
        return false;
    }
    // A log an older build let grow past the size starts anew too.
    if (size_ >= options_.rotateAtBytes) rotate();
    // Must be set before sessionEvent, which does nothing on a client that has not started.
    started_ = true;
    if (options_.ownLogging) log_.info("Analytics started, recording to " + file_.filename().string());
    sessionEvent(true);
    return true;
}

bool Analytics::openFile() {
    // Read access is needed for the look at the last byte below; O_APPEND puts each write at the
    // end of the file.
    fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // A line cut short by a crash is closed, so it does not swallow the next one.
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    size_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    // Starting from a newline means an empty file, or a last byte that cannot be read, gets no
    // extra line break.
    char last = '\n';
    if (size > 0 && ::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') {
        if (::write(fd_, "\n", 1) == 1) ++size_;
        else log_.warning("Analytics: cannot close a broken line");
    }
    return true;
}

std::filesystem::path Analytics::olderFile() const {
    std::filesystem::path older = file_;
    // Appends to the name itself, where the / operator would add a path component:
    // "analytics.jsonl" becomes "analytics.jsonl.1".
    older += ".1";
    return older;
}

void Analytics::rotate() {
    ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    // The error_code form reports failure without throwing. If the rename fails, openFile below
    // reopens the same full file and size_ takes up its old length again.
    std::filesystem::rename(file_, olderFile(), ec);  // the one before goes
    if (ec && !rotateFailed_) {
        // Said once; the file goes on growing rather than lose lines.
        rotateFailed_ = true;
        log_.warning("Analytics: cannot turn " + file_.filename().string() + " over: " + ec.message());
    }
    if (!openFile()) log_.error("Analytics: cannot open " + file_.filename().string() + ": " + std::strerror(errno));
}

void Analytics::sessionEvent(bool start) {
    // Asking for the state the session is already in writes nothing, so a pause followed by
    // shutdown gives one session_end, not two.
    if (!started_ || !options_.sessionEvents || sessionOpen_ == start) return;
    sessionOpen_ = start;
    write("event", start ? "session_start" : "session_end", nullptr, nullptr);
}

// Builds the whole line in memory, then appends it. properties and value may be null, and their
// fields are then left out. True means every byte was handed to the system.
bool Analytics::write(std::string_view type, std::string_view name, const AnalyticsProperties* properties,
                      const AnalyticsValue* value) {
    Json line;
    line["time"] = utcNow();
    line["type"] = std::string(type);
    line["name"] = std::string(name);
    if (!user_.empty()) line["user"] = user_;
    if (properties) {
        Json props = Json::object();
        for (const auto& p : *properties) props[p.key] = toJson(p.value);
        line["properties"] = std::move(props);
    }
    if (value) line["value"] = toJson(*value);
    // Invalid UTF-8 in a name or value is replaced, never a reason to lose the line.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    // With a limit of 1048576, a file of 1048500 bytes and a line of 100, the sum of 1048600 turns
    // the file over first. An empty file takes even a line above the limit, since turning over
    // would not help. After a failed rename no further attempt is made here.
    if (size_ > 0 && size_ + text.size() > options_.rotateAtBytes && !rotateFailed_) rotate();
    // rotate leaves fd_ at -1 when the new file cannot be opened.
    if (fd_ < 0) return false;
    // One write per line, so lines of a crash stay whole up to the last.
    const char* p = text.data();
    std::size_t left = text.size();
    // The system may take only part of the text, so the loop goes on from the first byte not yet
    // written; an interrupted call is repeated from the same place.
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            log_.error(std::string("Analytics: cannot record: ") + std::strerror(errno));
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        size_ += static_cast<std::uint64_t>(n);
    }
    if (options_.ownLogging) log_.info("Analytics: " + std::string(type) + " " + std::string(name));
    return true;
}

bool Analytics::setUserId(std::string_view id) {
    if (!started_ || userIdFails_ || id.empty() || id.size() > 256) return false;
    // Set before writing, so the user_id line already carries the new id in its "user" field, as
    // do the lines after it.
    user_ = std::string(id);
    return write("user_id", user_, nullptr, nullptr);
}

bool Analytics::logEvent(std::string_view name, const AnalyticsProperties& properties) {
    if (!started_ || name.empty()) return false;
    if (recordingThrows_) throw std::runtime_error("the analytics client failed to record " + std::string(name));
    return write("event", name, &properties, nullptr);
}

bool Analytics::setUserProperty(std::string_view name, AnalyticsValue value) {
    if (!started_ || name.empty()) return false;
    // Stored before the write, so userProperty gives the new value even when recording fails. The
    // new value may be of another type than the old.
    userProperties_.insert_or_assign(std::string(name), value);
    return write("user_property_set", name, nullptr, &value);
}

// A float property stays a float when a whole number is added to it.
bool Analytics::addUserProperty(std::string_view name, int amount) {
    if (!started_ || name.empty()) return false;
    if (recordingThrows_) throw std::runtime_error("the analytics client failed to record " + std::string(name));
    auto it = userProperties_.find(name);
    if (it == userProperties_.end()) it = userProperties_.emplace(std::string(name), AnalyticsValue(0)).first;
    if (int* i = std::get_if<int>(&it->second)) {
        *i += amount;
    } else if (float* f = std::get_if<float>(&it->second)) {
        *f += static_cast<float>(amount);
    } else {
        return false;
    }
    // The line holds the amount, not the total: adding 3 to a stored 4 keeps 7 in memory and
    // records 3.
    const AnalyticsValue added(amount);
    return write("user_property_add", name, nullptr, &added);
}

bool Analytics::addUserProperty(std::string_view name, float amount) {
    if (!started_ || name.empty()) return false;
    auto it = userProperties_.find(name);
    if (it == userProperties_.end()) it = userProperties_.emplace(std::string(name), AnalyticsValue(0.0f)).first;
    if (int* i = std::get_if<int>(&it->second)) {
        // An int property becomes a float here, so that the fraction is not lost: 2 plus 0.5 is
        // stored as 2.5.
        it->second = static_cast<float>(*i) + amount;
    } else if (float* f = std::get_if<float>(&it->second)) {
        *f += amount;
    } else {
        return false;
    }
    const AnalyticsValue added(amount);
    return write("user_property_add", name, nullptr, &added);
}

std::optional<AnalyticsValue> Analytics::userProperty(std::string_view name) const {
    const auto it = userProperties_.find(name);
    if (it == userProperties_.end()) return std::nullopt;
    return it->second;
}

void Analytics::applicationPause(bool paused) { sessionEvent(!paused); }

void Analytics::shutdown() {
    // Comes before started_ is cleared, since sessionEvent would otherwise write nothing. A
    // repeated call has no effect, which lets the destructor call it again.
    sessionEvent(false);
    started_ = false;
}

// A file that cannot be opened gives an empty list. Only the given file is read; lines that were
// turned over need a second call with the older file's path.
std::vector<AnalyticsRecord> readAnalyticsLog(const std::filesystem::path& file) {
    std::vector<AnalyticsRecord> out;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        AnalyticsRecord r;
        // A field that is missing or of another type leaves its member empty; the record is still
        // kept.
        if (auto t = j.find("type"); t != j.end() && t->is_string()) r.type = t->get<std::string>();
        if (auto n = j.find("name"); n != j.end() && n->is_string()) r.name = n->get<std::string>();
        if (auto u = j.find("user"); u != j.end() && u->is_string()) r.user = u->get<std::string>();
        if (auto t = j.find("time"); t != j.end() && t->is_string()) r.time = t->get<std::string>();
        if (auto p = j.find("properties"); p != j.end() && p->is_object())
            for (const auto& [key, value] : p->items()) {
                // null stands for a float that was not finite.
                auto v = fromJson(value);
                r.properties.push_back({key, v ? *v : AnalyticsValue(std::nanf(""))});
            }
        // Unlike a property, a null here leaves the value unset instead of giving NaN.
        if (auto v = j.find("value"); v != j.end()) r.value = fromJson(*v);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace eng
