#pragma once
// The preferences store: integers, floats and strings by key.
//
// Reads and writes go to memory; save() writes every change to the store
// file "prefs.sqlite" in the data folder in one transaction, so the file
// always holds one whole saved state, also when the game is killed in the
// middle of a save. Changes not saved yet are lost if the game is killed;
// an orderly shutdown (the store's destructor) saves them, as quitting does
// on a phone.
//
// Each key holds one value of one type. A get of a key that is absent, or
// holds another type, returns the default. Floats are kept bit for bit.
//
// A store file that cannot be read is moved aside as
// "prefs.sqlite.corrupt-<n>" and logged, and the game goes on with an empty
// store; a folder that cannot be written leaves a store in memory only whose
// save() returns false.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/runtime.h"
#include "platform/storage.h"

namespace eng {

class SqliteFile;

class Prefs : public Service {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens or creates the store at `file` (an empty path: memory only).
    Prefs(Log& log, std::filesystem::path file);
    // The same, at the path `locate` gives when the store is first used.
    Prefs(Log& log, FileLocator locate);
    ~Prefs() override;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every change since the last save in one transaction. True when
    // the store file now holds exactly what is in memory.
    bool save();

    // Whether changes are waiting for save().
    bool dirty() const { return clearAll_ || !changed_.empty(); }
    // Whether the store is backed by a file (false: memory only).
    bool persistent() const;
    std::size_t size() const {
        ready();
        return values_.size();
    }

private:
    using Value = std::variant<int, float, std::string>;
    void open(const std::filesystem::path& file);
    // Opens the store on first use.
    void ready() const {
        if (locate_) const_cast<Prefs*>(this)->openLocated();
    }
    void openLocated();
    void load();
    void touch(std::string_view key);

    Log& log_;
    FileLocator::Find locate_;  // set until the store is opened
    std::unique_ptr<SqliteFile> db_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;  // set or deleted since the last save
    bool clearAll_ = false;
};

}  // namespace eng
