#pragma once
// The analytics client. Nothing leaves the machine: every record goes, one
// JSON object per line, to "analytics.jsonl" in the data folder, where a
// developer can read it (readAnalyticsLog reads it back in order).
//
// A line looks like
//   {"time":"2024-05-01T10:00:00Z","type":"event","name":"LevelBegin",
//    "user":"…","properties":{"Level_number":5,"Difficulty":"Medium"}}
// with "type" one of "event", "user_property_set", "user_property_add",
// "user_id". Properties keep the order they were given in; a key given twice
// keeps its first place and its last value. Floats that are not finite are
// written as null.
//
// The file is not let grow for ever: once a line would take it past
// AnalyticsOptions::rotateAtBytes (1 MiB) it becomes "analytics.jsonl.1",
// replacing the one before, and a new file begins; the log thus holds the
// last one or two files, 2 MiB at most. A battle records a few kilobytes,
// so each file keeps a few hundred battles.
//
// The client does nothing until start(): every call before it (or after a
// failed start) is ignored and returns false, so callers test exists()
// first. Once started, it writes an automatic "session_start" event, and a
// "session_end" event when the application is paused (a new session_start
// follows the resume) and at shutdown.
//
// The API key is a credential: it is never written to the log nor to the
// file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime.h"
#include "platform/storage.h"

namespace eng {

using AnalyticsValue = std::variant<std::string, int, float>;

struct AnalyticsProperty {
    std::string key;
    AnalyticsValue value;
    bool operator==(const AnalyticsProperty&) const = default;
};
using AnalyticsProperties = std::vector<AnalyticsProperty>;

// One line of the log, read back.
struct AnalyticsRecord {
    std::string type;                     // "event", "user_property_set", ...
    std::string name;                     // event or user-property name, or the user id
    AnalyticsProperties properties;       // events
    std::optional<AnalyticsValue> value;  // user properties: the value set or added
    std::string user;                     // the user id when one was set
    std::string time;
};

struct AnalyticsOptions {
    static constexpr std::uint64_t kRotateAtBytes = 1 << 20;
    bool ownLogging = false;    // the client's own lines in the engine log
    bool sessionEvents = true;  // automatic session_start and session_end
    std::uint64_t rotateAtBytes = kRotateAtBytes;  // the file's size that starts the next one
};

class Analytics : public Service {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    Analytics(Log& log, std::filesystem::path file);
    // The same, recording to the path `locate` gives when the client starts.
    Analytics(Log& log, FileLocator locate);
    ~Analytics() override;  // ends the session

    // False (logged, without the key) for an empty or malformed key, or
    // when the log file cannot be opened; the client then stays absent.
    bool start(std::string_view apiKey, AnalyticsOptions options = {});
    bool exists() const { return started_; }

    // False when the client is absent, the id is empty or too long (256
    // bytes), or (tests) failure is scripted.
    bool setUserId(std::string_view id);
    bool logEvent(std::string_view name, const AnalyticsProperties& properties = {});
    bool setUserProperty(std::string_view name, AnalyticsValue value);
    // Adds to a numeric user property (an absent one counts as 0). False for
    // a property that holds a string.
    bool addUserProperty(std::string_view name, int amount = 1);
    bool addUserProperty(std::string_view name, float amount);
    // The current value of a user property in this run.
    std::optional<AnalyticsValue> userProperty(std::string_view name) const;

    // Paused: the session ends; resumed: a new one starts.
    void applicationPause(bool paused) override;
    // Ends the session now; the client is absent afterwards.
    void shutdown();

    // Tests: make setUserId fail.
    void setUserIdFails(bool fails) { userIdFails_ = fails; }
    // Tests: make recording an event or a user property throw, as a client
    // that fails inside its own code does.
    void setRecordingThrows(bool throws) { recordingThrows_ = throws; }
    // The file the older lines went to when the log was last turned over.
    std::filesystem::path olderFile() const;

private:
    bool write(std::string_view type, std::string_view name, const AnalyticsProperties* properties,
               const AnalyticsValue* value);
    void sessionEvent(bool start);
    bool openFile();
    // The full file becomes the older one and a new one begins.
    void rotate();

    Log& log_;
    std::filesystem::path file_;
    FileLocator::Find locate_;
    int fd_ = -1;
    std::uint64_t size_ = 0;  // of the file being written
    bool rotateFailed_ = false;
    bool recordingThrows_ = false;
    bool started_ = false;
    bool sessionOpen_ = false;
    bool userIdFails_ = false;
    AnalyticsOptions options_;
    std::string user_;
    std::map<std::string, AnalyticsValue, std::less<>> userProperties_;
};

// Every line of an analytics log in order; a line that does not parse (a
// write cut short by a crash) is skipped.
std::vector<AnalyticsRecord> readAnalyticsLog(const std::filesystem::path& file);

}  // namespace eng
