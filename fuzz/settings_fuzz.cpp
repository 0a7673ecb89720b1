// Fuzzes the settings-file parser, strict and line-dropping. Whatever it accepts must write back to a
// file that reads as the same record, so a load-then-flush never changes what the player had.
#include "engine/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Store = engine::SettingsStore;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, Store::Entry> entries;
    std::vector<std::string> dropped;
    std::string error = Store::parse(text, entries, &dropped);
    if (!error.empty())
        return 0;
    // A file with no bad line must read the same either way.
    std::map<std::string, Store::Entry> strict;
    if (dropped.empty() != Store::parse(text, strict).empty())
        std::abort();
    std::string written = Store::serialize(entries);
    std::map<std::string, Store::Entry> again;
    if (!Store::parse(written, again).empty() || again.size() != entries.size())
        std::abort();
    for (const auto& [key, e] : entries) {
        auto it = again.find(key);
        if (it == again.end() || it->second.isBool != e.isBool || it->second.value != e.value)
            std::abort();
    }
    if (Store::serialize(again) != written)
        std::abort();
    return 0;
}
