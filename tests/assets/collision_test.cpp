// The built monster-body file: it loads, and every chapter with monsters (1 to 5) has a body for
// each of the five monster types, under the keys the monsters read, with sizes that fit a monster.
#include "engine/FileUtils.h"
#include "engine/PlistReader.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

engine::PlistResult loadCollisionInfo() {
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::readUnderRoot(testpaths::assets(), "CollisionInfo.plist", bytes)) {
        engine::PlistResult missing;
        missing.error = "cannot read " + testpaths::assets("CollisionInfo.plist");
        return missing;
    }
    return engine::PlistReader::parse(std::string(bytes.begin(), bytes.end()));
}

std::string bodyKey(int chapter, int type, char axis) {
    char key[32];
    std::snprintf(key, sizeof key, "M_%02d_%02d_%c", chapter, type, axis);
    return key;
}

TEST(CollisionInfo, EveryChapterAndMonsterTypeHasASensibleBody) {
    const engine::PlistResult result = loadCollisionInfo();
    ASSERT_TRUE(result.ok()) << result.error;
    const engine::Value& bodies = result.root;
    for (int chapter = 1; chapter <= 5; ++chapter) {
        for (int type = 1; type <= 5; ++type) {
            for (char axis : {'x', 'y', 'w', 'h'}) {
                const std::string key = bodyKey(chapter, type, axis);
                ASSERT_TRUE(bodies.has(key)) << key;
                // The monsters read the values as strings holding numbers.
                ASSERT_EQ(bodies.get(key).type(), engine::Value::Type::String) << key;
            }
            const float x = bodies.get(bodyKey(chapter, type, 'x')).asFloat(-1.f);
            const float y = bodies.get(bodyKey(chapter, type, 'y')).asFloat(-1.f);
            const float w = bodies.get(bodyKey(chapter, type, 'w')).asFloat(-1.f);
            const float h = bodies.get(bodyKey(chapter, type, 'h')).asFloat(-1.f);
            SCOPED_TRACE(bodyKey(chapter, type, '*'));
            EXPECT_GE(x, 0.f);
            EXPECT_GE(y, 0.f);
            // Big enough to be met, small enough to stay inside a monster picture.
            EXPECT_GE(w, 16.f);
            EXPECT_GE(h, 16.f);
            EXPECT_LE(x + w, 64.f);
            EXPECT_LE(y + h, 64.f);
        }
    }
}

TEST(CollisionInfo, HoldsNoKeyThatNoMonsterReads) {
    const engine::PlistResult result = loadCollisionInfo();
    ASSERT_TRUE(result.ok()) << result.error;
    std::set<std::string> known;
    for (int chapter = 1; chapter <= 5; ++chapter) {
        for (int type = 1; type <= 5; ++type) {
            for (char axis : {'x', 'y', 'w', 'h'}) {
                known.insert(bodyKey(chapter, type, axis));
            }
        }
    }
    for (const auto& entry : result.root.dict()) {
        EXPECT_TRUE(known.count(entry.first)) << "stray key " << entry.first;
    }
}

} // namespace
