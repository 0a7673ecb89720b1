// Fuzzes the property-list reader: any bytes must give either a tree or an error with a line,
// and walking the tree with every typed lookup must be safe.
#include "engine/PlistReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

size_t walk(const engine::Value& v, int depth) {
    size_t n = v.asString().size() + static_cast<size_t>(v.asInteger(1) & 1) + (v.asBool() ? 1 : 0);
    (void)v.asReal();
    (void)v.asFloat();
    for (const auto& [key, child] : v.dict())
        n += key.size() + walk(child, depth + 1) + (v.get(key).type() == child.type() ? 0 : 1000);
    for (size_t i = 0; i < v.array().size(); ++i)
        n += walk(v.at(i), depth + 1);
    return n + v.asData().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::PlistResult r = engine::PlistReader::parse(text);
    if (!r.ok()) {
        // A failure must say where it happened and leave an empty dictionary.
        if (r.error.rfind("line ", 0) != 0 || !r.root.isDict() || r.root.size() != 0)
            std::abort();
        return 0;
    }
    volatile size_t sink = walk(r.root, 0);
    (void)sink;
    return 0;
}
