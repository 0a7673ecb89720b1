// The player's persistent record: a key-value store of integers and booleans. Every value is read
// with a default. `flush()` makes the current record durable atomically (temporary file, fsync,
// rename over the old file, fsync of the folder), so the file on disk always holds either the old
// record or the new one. A file that was read whole but does not parse is moved aside (never
// overwritten), logged, and the store starts from defaults; a file with a few bad lines keeps every
// line that parses and a copy of the original is put aside. A file that cannot be read (an I/O
// error, no permission, not a regular file, absurdly large) is left untouched and this session
// does not save over it. The host sets the folder; without it VARNETIDE_SAVE_DIR and then the
// desktop default ($XDG_DATA_HOME/varnetide, else ~/.local/share/varnetide) are used.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

class SettingsFileOps;

class SettingsStore {
public:
    static SettingsStore& getInstance();

    // Chooses the folder and (re)loads the record from it. Called by the host before the first scene.
    // With `loadNow` false the record is read on first use instead (after the host has locked the
    // folder).
    void setLocation(const std::string& dir, bool loadNow = true);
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

    // True when this session must not write the record (the file on disk could not be read, a bad
    // file could not be put aside, or the host found the folder cannot be written).
    bool isSavingDisabled();
    // The host's word that the folder cannot hold a record this session (read-only): the record is
    // still read, nothing is written, and `why` is what the player is told.
    void disableSaving(const std::string& why);
    // Why progress is not being kept, in one line for the player: saving is disabled, or the last
    // flush failed (a full disk). Empty while saving works (and before the record is read); the
    // next good flush clears it.
    const std::string& savingProblem();

    // Keeps a copy of the record file as it was loaded under "<file>.corrupt-<n>", before the
    // caller writes corrected values over it; if the load already put the original aside, that copy
    // is the one kept. False (logged) when no copy could be made. `movedTo` names the copy.
    bool keepLoadedFileAside(const std::string& why, std::string& movedTo);

    // A record file larger than this is refused unread (a real one is a few kilobytes).
    static constexpr long long maxFileBytes = 16LL * 1024 * 1024;

    // Every stored entry as text ("123", "true"/"false"), for the desktop's state dump.
    std::map<std::string, std::string> snapshot();

    // Drops what is in memory and forgets the location (tests only).
    void resetForTests();
    // Routes the store's file calls through `ops` (nullptr: the real ones): the hosts' save
    // persistence and flush ledger, and tests that count or fail the calls. Not owned.
    void setFileOps(SettingsFileOps* ops);

    struct Entry {
        bool isBool = false;
        int value = 0;
    };
    // The file format, exposed for the fuzzer and tests: `parse` returns "" on success or what is
    // wrong with the file as a whole ("line N: ..."); `serialize` is what `flush` writes. With
    // `droppedLines`, an entry line that does not parse is skipped and described there instead of
    // failing the file; without it every bad line fails the file.
    static std::string serialize(const std::map<std::string, Entry>& entries);
    static std::string parse(const std::string& text, std::map<std::string, Entry>& entries,
                             std::vector<std::string>* droppedLines = nullptr);

private:
    SettingsStore() = default;
    void ensureLoaded();
    // Reads the whole record file; false with `problem` set when it cannot be read.
    bool readRecordFile(const std::string& path, std::string& text, std::string& problem, bool& missing);
    void blockWrites(const std::string& why);
    // Records why a flush failed (errno `err`) for savingProblem(); returns false.
    bool flushFailed(int err);
    SettingsFileOps& ops();

    std::string dir_;
    bool loaded_ = false;
    bool writeBlocked_ = false; // the file could not be read or put aside: never write over it
    std::string blockedWhy_;
    std::string flushProblem_; // why the last flush failed; empty after a good one
    std::string loadedAside_;  // where the load put a copy of the original file, if it did
    bool flushedSinceLoad_ = false;
    SettingsFileOps* ops_ = nullptr; // not owned; see setFileOps
    std::map<std::string, Entry> entries_;
};

} // namespace engine
