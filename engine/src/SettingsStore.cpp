#include "engine/SettingsStore.h"

#include "engine/Log.h"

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
constexpr const char* kHeader = "varnetide-settings 1";
constexpr const char* kEnd = "end";

bool isPlainKeyChar(unsigned char c) {
    return c > 0x20 && c < 0x7f && c != '%' && c != '=' && c != '#';
}

// Keys are written as one token; anything that could break the line is %XX-escaped.
std::string escapeKey(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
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

bool unescapeKey(std::string_view token, std::string& out) {
    out.clear();
    for (size_t i = 0; i < token.size(); ++i) {
        if (token[i] != '%') {
            if (!isPlainKeyChar(static_cast<unsigned char>(token[i])))
                return false;
            out += token[i];
            continue;
        }
        if (i + 2 >= token.size())
            return false;
        int hi = hexDigit(token[i + 1]), lo = hexDigit(token[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return !out.empty();
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool fsyncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Moves a bad record to "<file>.corrupt-<n>" with the first free n. link() refuses to replace an
// existing name, so an earlier moved file is never overwritten even if two processes race.
bool moveAside(const std::string& path, std::string& movedTo) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            movedTo = target;
            return true;
        }
        if (errno == EEXIST)
            continue;
        // Folders and file systems without hard links: fall back to a checked rename.
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0)
            continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            movedTo = target;
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

SettingsStore& SettingsStore::getInstance() {
    static SettingsStore instance;
    return instance;
}

void SettingsStore::setLocation(const std::string& dir) {
    dir_ = dir;
    loaded_ = false;
    writeBlocked_ = false;
    entries_.clear();
    ensureLoaded();
}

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

void SettingsStore::resetForTests() {
    dir_.clear();
    loaded_ = false;
    writeBlocked_ = false;
    entries_.clear();
}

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

std::string SettingsStore::parse(const std::string& text, std::map<std::string, Entry>& entries) {
    entries.clear();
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
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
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
        size_t sp1 = line.find(' ');
        if (sp1 == std::string_view::npos || line.substr(sp1, 3) != " = ")
            return where + "expected \"key = type value\"";
        std::string key;
        if (!unescapeKey(line.substr(0, sp1), key))
            return where + "bad key";
        std::string_view rest = line.substr(sp1 + 3);
        Entry e;
        if (rest.substr(0, 4) == "int ") {
            std::string_view num = rest.substr(4);
            int v = 0;
            auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
            if (num.empty() || ec != std::errc() || ptr != num.data() + num.size())
                return where + "bad integer for " + key;
            e = Entry{false, v};
        } else if (rest == "bool true" || rest == "bool false") {
            e = Entry{true, rest == "bool true" ? 1 : 0};
        } else {
            return where + "unknown value for " + key;
        }
        entries[key] = e;
    }
    if (!sawHeader)
        return "empty file";
    if (!sawEnd)
        return "file ends before its end line";
    return "";
}

void SettingsStore::ensureLoaded() {
    if (loaded_)
        return;
    loaded_ = true;
    entries_.clear();
    std::string path = getFilePath();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string problem;
    std::string text;
    if (fd < 0) {
        if (errno == ENOENT)
            return; // a first launch: defaults
        problem = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
        char buffer[16 * 1024];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = std::string("cannot be read (") + std::strerror(errno) + ")";
                break;
            }
            if (n == 0)
                break;
            text.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
        if (problem.empty())
            problem = parse(text, entries_);
    }
    if (problem.empty())
        return;
    entries_.clear();
    std::string movedTo;
    if (moveAside(path, movedTo)) {
        log("settings: %s %s; moved it to %s and starting from defaults", path.c_str(), problem.c_str(),
            movedTo.c_str());
    } else {
        // Keep the bad file where it is rather than write over what may still be recoverable.
        writeBlocked_ = true;
        log("settings: %s %s and could not be moved aside (%s); starting from defaults and not saving",
            path.c_str(), problem.c_str(), std::strerror(errno));
    }
}

bool SettingsStore::flush() {
    ensureLoaded();
    std::string path = getFilePath();
    if (writeBlocked_) {
        logOnce("settings:blocked:" + path, "settings: not saving over the unreadable %s", path.c_str());
        return false;
    }
    std::string dir = getLocation();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string tmp = path + ".tmp";
    std::string data = serialize(entries_);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("settings: cannot write %s (%s); the saved record is unchanged", tmp.c_str(),
            std::strerror(errno));
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
        savedErrno = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        log("settings: saving %s failed (%s); the saved record is unchanged", path.c_str(),
            std::strerror(savedErrno));
        return false;
    }
    // The rename is only durable once the folder entry is on disk too.
    if (!fsyncFolder(dir)) {
        log("settings: could not sync folder %s (%s)", dir.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace engine
