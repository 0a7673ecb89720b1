// Whole runs of the desktop executable, played by the autoplay controller without drawing, on a
// 960 x 640 window and on a 2400 x 1080 phone: the dump's "bridges" section, taken twice a second,
// shows segments joined 570 points apart from the left edge to past the right one, the segment
// under the hero always among them, and the list moving on.
#include "HeadlessRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(BridgeSession, TheFlowCoversTheScreenAndTheHeroOnNarrowAndWideWindows) {
    const struct {
        const char* window;
        float designWidth;
    } windows[] = {{"960x640", 480.f}, {"2400x1080", 320.f * 2400.f / 1080.f}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        testsupport::TempDir dir;
        std::vector<std::string> script;
        std::vector<std::string> dumps;
        for (int i = 0; i < 60; ++i) {
            dumps.push_back(dir.file("d" + std::to_string(i) + ".json"));
            script.push_back("at " + std::to_string(6.0 + 0.5 * i) + " dump " + dumps.back());
        }
        script.push_back("at 36.1 quit");
        const headless::Result r = headless::run(
            dir, script,
            std::string("--renderer null --seed 5 --start-run 1 --autoplay --window ") + w.window);
        ASSERT_EQ(r.exitStatus, 0) << r.output;
        std::set<int> indices;
        int checked = 0, mostInFlow = 0;
        for (const std::string& path : dumps) {
            const nlohmann::json d = headless::readJson(path);
            ASSERT_FALSE(d.is_discarded()) << path << "\n" << r.output;
            const nlohmann::json& b = d["bridges"];
            if (!b.value("active", false) || b.value("isFever", false) || d["run"]["phase"] != "running")
                continue;
            ++checked;
            EXPECT_TRUE(b["hasBridges"].get<bool>());
            indices.insert(b["orderIndex"].get<int>());
            const nlohmann::json& flow = b["flow"];
            ASSERT_FALSE(flow.empty()) << path;
            mostInFlow = std::max(mostInFlow, static_cast<int>(flow.size()));
            bool underHero = false;
            for (size_t i = 0; i < flow.size(); ++i) {
                const float x = flow[i]["x"].get<float>();
                EXPECT_TRUE(flow[i]["visible"].get<bool>()) << path;
                if (i + 1 < flow.size()) {
                    EXPECT_NEAR(flow[i + 1]["x"].get<float>() - x, 570.f, 0.01f) << path;
                }
                underHero = underHero || (x <= 80.f && x + 570.f > 80.f);
            }
            EXPECT_TRUE(underHero) << path;
            EXPECT_LE(flow[0]["x"].get<float>(), 0.f) << path;
            EXPECT_GE(flow.back()["x"].get<float>() + 570.f, w.designWidth - 12.f) << path;
        }
        EXPECT_GT(checked, 30);
        EXPECT_GT(indices.size(), 5u);
        EXPECT_EQ(mostInFlow, w.designWidth > 570.f ? 3 : 2);
    }
}

} // namespace
