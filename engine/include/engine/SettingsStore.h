// The player's persistent record: a key-value store of integers and booleans. Every value is read
// with a default. `flush()` makes the current record durable atomically (temporary file, fsync,
// rename over the old file, fsync of the folder), so the file on disk always holds either the old
// record or the new one. A corrupt or unreadable file is moved aside (never overwritten), logged,
// and the store starts from defaults. The host sets the folder; without it VARNETIDE_SAVE_DIR and
// then the desktop default ($XDG_DATA_HOME/varnetide, else ~/.local/share/varnetide) are used.
#pragma once

#include <map>
#include <string>

namespace engine {

class SettingsStore {
public:
    static SettingsStore& getInstance();

    // Chooses the folder and (re)loads the record from it. Called by the host before the first scene.
    void setLocation(const std::string& dir);
    // The folder in use (resolved lazily from the environment when nothing was set).
    std::string getLocation();
    // Full path of the record file ("<folder>/settings.txt").
    std::string getFilePath();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);

    // Writes the whole record durably. Returns false (and logs) if it could not; the old file stays.
    bool flush();

    // Every stored entry as text ("123", "true"/"false"), for the desktop's state dump.
    std::map<std::string, std::string> snapshot();

    // Drops what is in memory and forgets the location (tests only).
    void resetForTests();

    struct Entry {
        bool isBool = false;
        int value = 0;
    };
    // The file format, exposed for the fuzzer and tests: `parse` returns "" on success or what is
    // wrong ("line N: ..."); `serialize` is what `flush` writes.
    static std::string serialize(const std::map<std::string, Entry>& entries);
    static std::string parse(const std::string& text, std::map<std::string, Entry>& entries);

private:
    SettingsStore() = default;
    void ensureLoaded();

    std::string dir_;
    bool loaded_ = false;
    bool writeBlocked_ = false; // a bad file could not be moved aside: never write over it
    std::map<std::string, Entry> entries_;
};

} // namespace engine
