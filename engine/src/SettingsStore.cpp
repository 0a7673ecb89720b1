/*
 * Keeps named integer and boolean settings in memory and mirrors them to a small text record on
 * disk. The first lookup or change reads the record through ensureLoaded, which parses it and, if
 * it is damaged, puts the bad file aside under another name. Setters change memory alone; flush
 * writes the whole map to a temporary file and renames it over the record. When the record can't
 * be read or a damaged one can't be put aside, a write block is set and flush refuses, so the
 * bytes on disk survive. File access for the record goes through a replaceable SettingsFileOps
 * object, with plain POSIX calls as the default.
 */
#include "engine/SettingsStore.h"

#include "engine/Log.h"
#include "engine/SettingsFileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// The record file: a version line, one "key = int N" / "key = bool true|false" line per entry,
// then "end" so that a file cut short at a line boundary is still recognised as incomplete.
constexpr const char* kFileName = "settings.txt";
// parse compares the first line with this text exactly, so changing it makes every existing record
// count as unreadable as a whole.
constexpr const char* kHeader = "varnetide-settings 1";
// An entry line contains " = ", so even a key named "end" can't be mistaken for this line.
constexpr const char* kEnd = "end";

// parse ends a key at the first space and skips lines starting with '#', and '%' introduces an
// escape, so these can't appear raw. Control bytes and everything from 0x7f up are excluded too,
// which keeps the record plain ASCII.
bool isPlainKeyChar(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '%' && c != '=' && c != '#';
}

// Keys are written as one token; anything that could break the line is %XX-escaped.
std::string escapeKey(const std::string& key) {
    // Example: "#a b" becomes "%23a%20b". '#' is 0x23, so its high four bits pick '2' and its low
    // four bits pick '3'.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: a byte such as 0xC3 held in a signed char would be negative and
    // index outside the hex table.
    for (unsigned char c : key) {
        if (isPlainKeyChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reverses escapeKey but is strict: a raw character that escapeKey would have escaped, a cut-off
// escape or a non-hex digit fails the whole key. An empty result fails as well, matching the
// setters, which refuse empty keys. On failure `out` may hold a partly decoded key.
bool unescapeKey(std::string_view token, std::string& out) {
    out.clear();
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            if (!isPlainKeyChar(static_cast<unsigned char>(token[i])))
                return false;
            out += token[i];
            continue;
        }
        // Both digits must be inside the token: for "%41" at i = 0 the last index needed is 2 and
        // the size is 3, which passes, while "%4" fails.
        if (i + 2 >= token.size())
            return false;
        int hi = hexDigit(token[i + 1]), lo = hexDigit(token[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own increment steps past the '%'.
        i += 2;
    }
    return !out.empty();
}

// An empty `dir` would give a path at the file system root; getLocation always returns a non-empty
// folder, so getFilePath doesn't run into that.
std::string joinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// write may accept fewer bytes than asked, so the loop continues from `done`, and a call
// interrupted by a signal is repeated. On false, errno still holds the write error for the
// caller's message, and part of the data may already be in the file.
bool writeAll(SettingsFileOps& ops, int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ops.write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool fsyncFolder(SettingsFileOps& ops, const std::string& dir) {
    int fd = ops.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = ops.fsync(fd) == 0;
    ops.close(fd);
    return ok;
}

// Moves a bad record to "<file>.corrupt-<n>" with the first free n. link() refuses to replace an
// existing name, so an earlier moved file is never overwritten even if two processes race.
// With `keepOriginal` the bad file stays where it is as well (its good lines are still in use and
// the next flush replaces it); the aside name is then a second name for the same bytes.
bool moveAside(SettingsFileOps& ops, const std::string& path, bool keepOriginal, const std::string& text,
               std::string& movedTo) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (ops.link(path.c_str(), target.c_str()) == 0) {
            if (!keepOriginal)
                ops.unlink(path.c_str());
            movedTo = target;
            return true;
        }
        // Any other link error may just mean that hard links aren't supported here, so it leads to
        // the fallback below rather than to failure.
        if (errno == EEXIST)
            continue;
        // Folders and file systems without hard links: a checked rename, or a fresh copy.
        struct stat st {};
        // rename would silently replace an existing target, so a taken name has to be skipped
        // first. lstat also sees a dangling symbolic link as taken, which stat would report as
        // missing.
        if (ops.lstat(target.c_str(), &st) == 0)
            continue;
        if (!keepOriginal) {
            if (ops.rename(path.c_str(), target.c_str()) == 0) {
                movedTo = target;
                return true;
            }
            return false;
        }
        // O_EXCL makes creation fail if the name appeared since the lstat, and the loop then tries
        // the next number. The copy is written from `text`, the bytes already read, not from the
        // file again.
        int fd = ops.open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool ok = writeAll(ops, fd, text) && ops.fsync(fd) == 0;
        // close stands first in the expression so that the descriptor is released even when
        // writing or syncing failed.
        ok = ops.close(fd) == 0 && ok;
        if (!ok) {
            // A half-written copy must not stay behind looking like a complete backup.
            ops.unlink(target.c_str());
            return false;
        }
        movedTo = target;
        return true;
    }
    // Callers print strerror(errno) after a failure, so running out of numbers needs a fitting
    // error set by hand.
    errno = EEXIST;
    return false;
}

} // namespace

int SettingsFileOps::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
int SettingsFileOps::fstat(int fd, struct stat* st) {
    return ::fstat(fd, st);
}
ssize_t SettingsFileOps::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}
ssize_t SettingsFileOps::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int SettingsFileOps::fsync(int fd) {
    return ::fsync(fd);
}
int SettingsFileOps::close(int fd) {
    return ::close(fd);
}
int SettingsFileOps::rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int SettingsFileOps::link(const char* from, const char* to) {
    return ::link(from, to);
}
int SettingsFileOps::unlink(const char* path) {
    return ::unlink(path);
}
int SettingsFileOps::lstat(const char* path, struct stat* st) {
    return ::lstat(path, st);
}
SettingsFileOps& SettingsFileOps::posix() {
    static SettingsFileOps real;
    return real;
}

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

// Forgets everything tied to the previous folder, including unsaved values, the write block and
// the name of the file put aside. Without `loadNow` the new record is read at the first access
// that needs it. The file operations object stays as it was.
void SettingsStore::setLocation(const std::string& dir, bool loadNow) {
    dir_ = dir;
    loaded_ = false;
    writeBlocked_ = false;
    blockedWhy_.clear();
    flushProblem_.clear();
    loadedAside_.clear();
    flushedSinceLoad_ = false;
    entries_.clear();
    if (loadNow)
        ensureLoaded();
}

SettingsFileOps& SettingsStore::ops() {
    return ops_ ? *ops_ : SettingsFileOps::posix();
}

// The pointer is stored as given and used by later loads and flushes, so the object must stay
// alive until it is replaced. Null goes back to the POSIX calls.
void SettingsStore::setFileOps(SettingsFileOps* ops) {
    ops_ = ops;
}

// Loads first, because reading the record is one of the things that can set the block.
bool SettingsStore::isSavingDisabled() {
    ensureLoaded();
    return writeBlocked_;
}

const std::string& SettingsStore::savingProblem() {
    // Nothing has failed before the record is read; asking must not read it (the host core asks
    // every frame, also where no save folder was chosen).
    return writeBlocked_ ? blockedWhy_ : flushProblem_;
}

// Loading comes first so that a later load can't replace this reason with its own. The values stay
// usable in memory; setLocation and resetForTests lift the block.
void SettingsStore::disableSaving(const std::string& why) {
    ensureLoaded();
    blockWrites(why);
    log("settings: %s", why.c_str());
}

void SettingsStore::blockWrites(const std::string& why) {
    writeBlocked_ = true;
    blockedWhy_ = why;
}

// Lets a caller that finds the loaded values unusable preserve the file they came from, before a
// flush replaces it. True means a copy exists and `movedTo` names it; the record itself also stays
// in place.
bool SettingsStore::keepLoadedFileAside(const std::string& why, std::string& movedTo) {
    ensureLoaded();
    const std::string path = getFilePath();
    // This test must precede the flushed one: after a load that dropped bad lines, the record has
    // normally been rewritten already, yet the original is still kept under this name.
    if (!loadedAside_.empty()) {
        movedTo = loadedAside_;
        log("settings: %s %s; the original is already kept as %s", path.c_str(), why.c_str(),
            movedTo.c_str());
        return true;
    }
    if (flushedSinceLoad_ || writeBlocked_) {
        log("settings: %s %s; the file on disk is no longer the one loaded, nothing is put aside",
            path.c_str(), why.c_str());
        return false;
    }
    struct stat st {};
    if (ops().lstat(path.c_str(), &st) != 0) {
        log("settings: %s %s; there is no file to put aside", path.c_str(), why.c_str());
        return false;
    }
    std::string text, problem;
    bool missing = false;
    // An empty `problem` after this means that reading worked and moveAside failed, so the message
    // then takes its reason from errno.
    if (!readRecordFile(path, text, problem, missing) || !moveAside(ops(), path, true, text, movedTo)) {
        log("settings: %s %s; a copy of the original could not be kept (%s)", path.c_str(), why.c_str(),
            problem.empty() ? std::strerror(errno) : problem.c_str());
        return false;
    }
    loadedAside_ = movedTo;
    log("settings: %s %s; the original is kept as %s", path.c_str(), why.c_str(), movedTo.c_str());
    return true;
}

// Picks the folder at the first call and caches it in dir_, so later changes to the environment
// have no effect until dir_ is cleared. Empty variables count as unset.
std::string SettingsStore::getLocation() {
    if (!dir_.empty())
        return dir_;
    const char* saveDir = std::getenv("VARNETIDE_SAVE_DIR");
    if (saveDir && *saveDir) {
        dir_ = saveDir;
        return dir_;
    }
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        dir_ = joinPath(dataHome, "varnetide");
        return dir_;
    }
    const char* home = std::getenv("HOME");
    if (home && *home) {
        dir_ = joinPath(home, ".local/share/varnetide");
        return dir_;
    }
    dir_ = "varnetide-save";
    log("settings: neither VARNETIDE_SAVE_DIR, XDG_DATA_HOME nor HOME is set; saving in ./%s", dir_.c_str());
    return dir_;
}

std::string SettingsStore::getFilePath() {
    return joinPath(getLocation(), kFileName);
}

// Types aren't checked: a stored bool reads here as 1 or 0, and getBoolForKey treats any non-zero
// integer as true. The default is returned without being stored.
int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    auto it = entries_.find(key);
    return it == entries_.end() ? defaultValue : it->second.value != 0;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    if (key.empty()) {
        logOnce("settings:emptykey", "settings: a value with an empty key was not stored");
        return;
    }
    // Replaces both value and type, so a key once stored as bool is written as int from now on.
    // Nothing reaches the disk until flush.
    entries_[key] = Entry{false, value};
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    if (key.empty()) {
        logOnce("settings:emptykey", "settings: a value with an empty key was not stored");
        return;
    }
    entries_[key] = Entry{true, value ? 1 : 0};
}

bool SettingsStore::hasKey(const std::string& key) {
    ensureLoaded();
    return entries_.count(key) > 0;
}

std::map<std::string, std::string> SettingsStore::snapshot() {
    ensureLoaded();
    std::map<std::string, std::string> out;
    for (const auto& [key, e] : entries_)
        out[key] = e.isBool ? (e.value ? "true" : "false") : std::to_string(e.value);
    return out;
}

// Clearing dir_ makes the next access choose the folder from the environment again. Unsaved values
// are lost, and the file operations object is kept.
void SettingsStore::resetForTests() {
    dir_.clear();
    loaded_ = false;
    writeBlocked_ = false;
    blockedWhy_.clear();
    flushProblem_.clear();
    loadedAside_.clear();
    flushedSinceLoad_ = false;
    entries_.clear();
}

// The map is sorted by key, so equal settings give identical bytes. With lives = 3 and sound =
// true, the lines between header and end are "lives = int 3" and "sound = bool true".
std::string SettingsStore::serialize(const std::map<std::string, Entry>& entries) {
    std::string out = kHeader;
    out += '\n';
    for (const auto& [key, e] : entries) {
        out += escapeKey(key);
        if (e.isBool)
            out += e.value ? " = bool true\n" : " = bool false\n";
        else
            out += " = int " + std::to_string(e.value) + "\n";
    }
    out += kEnd;
    out += '\n';
    return out;
}

// Returns an empty string on success, otherwise the reason. With `droppedLines`, a bad entry line
// is recorded there and skipped; without it, the first one ends parsing. A wrong header, a missing
// end line or an unterminated line fails in both modes, and `entries` may then be partly filled,
// so the caller must discard it.
std::string SettingsStore::parse(const std::string& text, std::map<std::string, Entry>& entries,
                                 std::vector<std::string>* droppedLines) {
    entries.clear();
    if (droppedLines)
        droppedLines->clear();
    size_t pos = 0;
    int lineNo = 0;
    bool sawHeader = false, sawEnd = false;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            return "line " + std::to_string(lineNo + 1) + ": unterminated last line";
        std::string_view line(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        std::string where = "line " + std::to_string(lineNo) + ": ";
        // Accepts records saved with CRLF line ends; the header and end comparisons below would
        // otherwise fail.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // This comes before the blank-line test, so even an empty line after "end" makes the
        // record invalid.
        if (sawEnd)
            return where + "text after the end line";
        if (!sawHeader) {
            if (line != kHeader)
                return where + "not a settings file of version 1";
            sawHeader = true;
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (line == kEnd) {
            sawEnd = true;
            continue;
        }
        std::string bad;
        Entry e;
        std::string key;
        size_t sp1 = line.find(' ');
        // For "music = int 7" the first space is at 5, the three characters from there are " = ",
        // the key is "music" and the rest is "int 7".
        if (sp1 == std::string_view::npos || line.substr(sp1, 3) != " = ") {
            bad = where + "expected \"key = type value\"";
        } else if (!unescapeKey(line.substr(0, sp1), key)) {
            bad = where + "bad key";
        } else {
            std::string_view rest = line.substr(sp1 + 3);
            if (rest.substr(0, 4) == "int ") {
                std::string_view num = rest.substr(4);
                int v = 0;
                auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
                // from_chars stops at the first character it can't use, so "12x" gives 12 with ptr
                // short of the end, and the last test rejects it. Values outside the range of int
                // are reported through ec.
                if (num.empty() || ec != std::errc() || ptr != num.data() + num.size())
                    bad = where + "bad integer for " + key;
                else
                    e = Entry{false, v};
            } else if (rest == "bool true" || rest == "bool false") {
                e = Entry{true, rest == "bool true" ? 1 : 0};
            } else {
                bad = where + "unknown value for " + key;
            }
        }
        if (!bad.empty()) {
            if (!droppedLines)
                return bad;
            droppedLines->push_back(bad);
            continue;
        }
        // When a key appears twice, the later line wins.
        entries[key] = e;
    }
    if (!sawHeader)
        return "empty file";
    if (!sawEnd)
        return "file ends before its end line";
    return "";
}

// Appends the file's bytes to `text`, which callers pass in empty. False comes with a reason in
// `problem`; `missing` is set just when open reports that nothing exists at the path, which lets
// ensureLoaded tell a first launch from a fault.
bool SettingsStore::readRecordFile(const std::string& path, std::string& text, std::string& problem,
                                   bool& missing) {
    missing = false;
    SettingsFileOps& io = ops();
    // Non-blocking, so a FIFO put in the file's place cannot hang the launch.
    int fd = io.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) {
        missing = errno == ENOENT;
        problem = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    // Examines the open descriptor rather than the path, so the checks apply to the very file that
    // is read below.
    if (io.fstat(fd, &st) != 0) {
        problem = std::string("cannot be examined (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        problem = "is not a regular file";
    } else if (st.st_size > maxFileBytes) {
        problem = "is larger than " + std::to_string(maxFileBytes) + " bytes";
    }
    char buffer[16 * 1024];
    // Skipped altogether when a check above already set `problem`; control still reaches the close
    // below.
    while (problem.empty()) {
        ssize_t n = io.read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
            break;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        // The size seen by fstat may be out of date by now, so the limit is enforced again on what
        // was really read.
        if (static_cast<long long>(text.size()) > maxFileBytes)
            problem = "grew past " + std::to_string(maxFileBytes) + " bytes while being read";
    }
    io.close(fd);
    return problem.empty();
}

void SettingsStore::ensureLoaded() {
    if (loaded_)
        return;
    // Set before any work because flush, called further down, calls ensureLoaded again and must
    // return from it at once. It also means a failed load isn't retried on every access.
    loaded_ = true;
    entries_.clear();
    std::string path = getFilePath();
    std::string text, problem;
    bool missing = false;
    if (!readRecordFile(path, text, problem, missing)) {
        entries_.clear();
        if (missing)
            return; // a first launch: defaults
        // The record may be perfectly good behind a passing fault: leave it alone, save nothing.
        blockWrites("the saved game " + path + " " + problem + "; progress is not saved this session");
        log("settings: %s %s; leaving it untouched and not saving this session", path.c_str(),
            problem.c_str());
        return;
    }
    std::vector<std::string> dropped;
    // Two kinds of damage follow from here: a reason in `problem` means the record as a whole is
    // unusable, while entries in `dropped` alone mean the other lines are good and stay in use.
    problem = parse(text, entries_, &dropped);
    if (problem.empty() && dropped.empty())
        return;
    const bool salvaged = problem.empty();
    if (!salvaged)
        entries_.clear();
    for (const std::string& line : dropped)
        log("settings: %s %s; that line is dropped", path.c_str(), line.c_str());
    std::string movedTo;
    // A salvaged record keeps its original name as well, so if the rewrite below fails, the next
    // launch still finds the good lines. An unusable one is moved away, and the next flush creates
    // a fresh record.
    if (moveAside(ops(), path, salvaged, text, movedTo)) {
        loadedAside_ = movedTo;
        if (salvaged) {
            log("settings: %s had %zu bad line(s); the original is kept as %s", path.c_str(), dropped.size(),
                movedTo.c_str());
            // Write the good lines back now, so the next launch reads a clean record instead of
            // putting another copy of the same bad file aside.
            flush();
        } else
            log("settings: %s %s; moved it to %s and starting from defaults", path.c_str(), problem.c_str(),
                movedTo.c_str());
    } else {
        // Keep the bad file where it is rather than write over what may still be recoverable.
        std::string why = salvaged ? "has bad lines" : problem;
        blockWrites("the saved game " + path + " " + why +
                    " and could not be put aside; progress is not saved");
        log("settings: %s %s and could not be put aside (%s); %s and not saving", path.c_str(), why.c_str(),
            std::strerror(errno), salvaged ? "using its good lines" : "starting from defaults");
    }
}

// Writes and syncs a temporary file, renames it over the record, then syncs the folder. A failure
// before the rename leaves the old record untouched; if just the folder sync fails, false is
// returned although the new record is already in place.
bool SettingsStore::flush() {
    ensureLoaded();
    std::string path = getFilePath();
    if (writeBlocked_) {
        logOnce("settings:blocked:" + path, "settings: not saving over the unreadable %s", path.c_str());
        return false;
    }
    std::string dir = getLocation();
    std::error_code ec;
    // The error code is ignored here because a folder that couldn't be created makes the open
    // below fail, and that failure is reported.
    std::filesystem::create_directories(dir, ec);
    // The temporary file sits in the record's own folder, since rename can't cross file systems.
    std::string tmp = path + ".tmp";
    std::string data = serialize(entries_);
    SettingsFileOps& io = ops();
    int fd = io.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        log("settings: cannot write %s (%s); the saved record is unchanged", tmp.c_str(), std::strerror(err));
        return flushFailed(err);
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the record's
    // name pointing at an empty or partial file.
    bool ok = writeAll(io, fd, data) && io.fsync(fd) == 0;
    int savedErrno = errno;
    ok = (io.close(fd) == 0) && ok;
    if (ok && io.rename(tmp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        io.unlink(tmp.c_str());
        log("settings: saving %s failed (%s); the saved record is unchanged", path.c_str(),
            std::strerror(savedErrno));
        return flushFailed(savedErrno);
    }
    // From here the file on disk is no longer the one loaded, which keepLoadedFileAside relies on.
    // It is set before the folder sync because the replacement has happened whatever that sync
    // returns.
    flushedSinceLoad_ = true;
    // The rename is only durable once the folder entry is on disk too.
    if (!fsyncFolder(io, dir)) {
        const int err = errno;
        log("settings: could not sync folder %s (%s)", dir.c_str(), std::strerror(err));
        return flushFailed(err);
    }
    // Cleared just on full success, so savingProblem keeps reporting an earlier failure until a
    // save completes.
    flushProblem_.clear();
    return true;
}

// Returns false in every case, so flush can record the reason and fail in a single statement.
bool SettingsStore::flushFailed(int err) {
    // One line for the player, the same for every failure of one kind, so the notice stays put.
    const std::string why =
        std::string("saving failed (") + std::strerror(err) + "); progress is not being saved";
    if (flushProblem_ != why)
        flushProblem_ = why;
    return false;
}

} // namespace engine
