// The layout audit: the desktop executable walks every scene and popup of the game (the title, the
// chapters, the power-up scene, the characters, the pets, the achievements, both shops, the option
// boxes, the questions and notices, the bingo board, a run from its loading layer to its result
// screen) at the screen sizes players have, in the four languages, pressing buttons by their pictures.
// At every stop the dump's "layout" section is checked as a player would look at the screen: no text
// over another text, no text straddling the edge of a picture it does not stand on or hidden under a
// picture drawn after it, no text outside the picture or button it belongs to, no text or button cut
// by the screen's edge, nothing drawn over a scene's title ribbon, and with nothing over the scene
// every enabled button takes a tap at its centre. What lies behind the dimmer (or any
// picture covering the whole screen) is out of sight and not checked.
#include "HeadlessRun.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct Screen {
    int width, height, language;
};

// One stop of the walk: a script command, the time it is given, and the name of the dump taken
// at the end of that time ("" for none).
struct Step {
    std::string command;
    float seconds;
    std::string view;
};

// Level 45 with coins and stars; character 1 and pets 1 and 2 bought, pet 1 at level 4; chapter 1's
// best is a five-digit score, so a new record stands beside a number that wide.
void writeSave(const std::string& folder) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/settings.txt") << "varnetide-settings 1\n"
                                               "UserLevel = int 45\n"
                                               "UserExp = int 9000\n"
                                               "character_1_open = bool true\n"
                                               "pet_1_level = int 4\n"
                                               "pet_1_open = bool true\n"
                                               "pet_2_open = bool true\n"
                                               "total_coin_cnt = int 123456\n"
                                               "total_star_cnt = int 78\n"
                                               "end\n";
}

const std::vector<Step>& walk() {
    static const std::vector<Step> steps = {
        {"", 6.f, "title"},
        {"press bn_exit.png", 0.8f, "title: exit question"},
        {"press common_bn_no.png", 0.6f, ""},
        {"tap 1 160", 1.2f, "chapters"},
        {"press btn_options.png", 0.8f, "chapters: option boxes"},
        {"press btn_options.png", 0.6f, ""},
        {"press bn_open_star.png", 0.8f, "chapters: open question"},
        {"press common_bn_no.png", 0.6f, ""},
        {"press bn_arrow_r.png", 0.8f, "chapters: second page"},
        {"press bn_lock.png", 0.8f, "chapters: locked notice"},
        {"press common_bn_done.png", 0.6f, ""},
        {"press bn_arrow_l.png", 0.8f, ""},
        {"press chapter_01.png", 1.f, "power-up"},
        {"press guide_item_icon02.png", 0.6f, "power-up: an item"},
        {"press guide_cha_box.png", 0.8f, "power-up: level-up question"},
        {"press common_bn_no.png", 0.6f, ""},
        {"press bn_cha.png", 1.f, "characters"},
        {"back", 0.8f, ""},
        {"press bn_pet.png", 1.f, "pets"},
        {"press bn_pet_lvup.png", 1.f, "pets: level-up"},
        {"back", 0.8f, ""},
        {"press btn_achieve.png", 1.f, "achievements"},
        {"back", 0.8f, ""},
        {"press point_bn_buy.png 1", 1.f, "coin shop"},
        {"press bn_buy_coin.png", 0.8f, "coin shop: pack question"},
        {"press common_bn_no.png", 0.6f, ""},
        {"back", 0.8f, ""},
        {"press point_bn_buy.png 2", 1.f, "star shop"},
        {"back", 0.8f, ""},
        {"press guide_item_icon08.png", 0.4f, ""},
        {"press bn_itembuy.png", 1.2f, "bingo board"},
        {"press bingo_bn_start.png", 14.f, ""},
        {"press bn_start.png", 1.f, "run: loading"},
        {"", 6.f, "run: mission card"},
        {"", 2.f, "run: countdown"},
        {"", 6.f, "run: running"},
        {"key pause down", 0.1f, ""},
        {"key pause up", 0.8f, "run: paused"},
        {"press menu_bn_resume.png", 2.f, "run: resumed"},
    };
    return steps;
}

// A run nobody plays: the hero soon falls, and the result screen rolls its figures.
const std::vector<Step>& resultWalk() {
    static const std::vector<Step> steps = {
        {"", 38.f, "run: result"},
    };
    return steps;
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const json& item) {
    const double x = item["x"], y = item["y"], w = item["width"], h = item["height"];
    return {x, y, x + w, y + h};
}

// Overlaps of less than a point either way are edges that touch, not texts that collide.
bool overlaps(const Box& a, const Box& b) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 1.0 &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 1.0;
}
bool inside(const Box& in, const Box& out, double slack) {
    return in.x0 >= out.x0 - slack && in.y0 >= out.y0 - slack && in.x1 <= out.x1 + slack &&
           in.y1 <= out.y1 + slack;
}

// Pictures drawn over what they frame: a selection frame, a card's sparkle, a shine.
bool isFrame(const std::string& name) {
    for (const char* frame : {"selectbox.png", "guide_item_sel.png", "pet_selectbox.png", "bn_start_l"})
        if (name.rfind(frame, 0) == 0)
            return true;
    return false;
}

std::string describe(const json& items, int i) {
    const json& it = items[static_cast<size_t>(i)];
    return it["kind"].get<std::string>() + " '" + it["name"].get<std::string>() + "' (" + it["x"].dump() +
           ", " + it["y"].dump() + ", " + it["width"].dump() + " x " + it["height"].dump() + ")";
}

bool isAncestor(const json& items, int maybeAncestor, int i) {
    for (int a = items[static_cast<size_t>(i)]["on"]; a >= 0; a = items[static_cast<size_t>(a)]["on"])
        if (a == maybeAncestor)
            return true;
    return false;
}

// Every fault of one screen, one line each.
std::vector<std::string> auditLayout(const json& layout) {
    std::vector<std::string> faults;
    const json& items = layout["items"];
    const json& s = layout["screen"];
    const Box screen{s["x"], s["y"], s["x"].get<double>() + s["width"].get<double>(),
                     s["y"].get<double>() + s["height"].get<double>()};
    const int n = static_cast<int>(items.size());
    // What lies under the last picture that covers the screen (a dimmer) is out of sight; a
    // backdrop is the first such picture and hides nothing.
    int first = 0;
    for (int i = 0; i < n; ++i)
        if (items[static_cast<size_t>(i)]["cover"] == true)
            first = i;
    // A scene's title ribbon is a text in a picture: nothing may be drawn over it.
    for (int i = first; i < n; ++i) {
        const json& title = items[static_cast<size_t>(i)];
        if (title["name"].get<std::string>().rfind("title_", 0) != 0)
            continue;
        for (int j = i + 1; j < n; ++j)
            if (items[static_cast<size_t>(j)]["cover"] == false && !isAncestor(items, i, j) &&
                !isFrame(items[static_cast<size_t>(j)]["name"].get<std::string>()) &&
                overlaps(boxOf(title), boxOf(items[static_cast<size_t>(j)])))
                faults.push_back(describe(items, j) + " is drawn over the title " + describe(items, i));
    }
    for (int i = first; i < n; ++i) {
        const json& it = items[static_cast<size_t>(i)];
        const std::string kind = it["kind"];
        const Box b = boxOf(it);
        const bool onScreen = overlaps(b, screen);
        if (kind == "picture" || !onScreen)
            continue;
        if (!inside(b, screen, 0.5))
            faults.push_back(describe(items, i) + " is cut by the screen's edge");
        if (kind != "text")
            continue;
        const int owner = it["on"];
        // A picture over the whole of the text's own picture or button hides them together (a lock
        // over a chapter's open button): nothing of the text shows to collide.
        bool hidden = false;
        for (int j = i + 1; j < n && owner >= 0 && !hidden; ++j)
            hidden =
                items[static_cast<size_t>(j)]["kind"] == "picture" &&
                inside(boxOf(items[static_cast<size_t>(owner)]), boxOf(items[static_cast<size_t>(j)]), 0.5);
        if (hidden)
            continue;
        // A text beside its parent picture (a badge's number) may stand on another picture instead.
        bool standsOnSomething = owner < 0 || inside(b, boxOf(items[static_cast<size_t>(owner)]), 1.0);
        for (int j = first; j < i && !standsOnSomething; ++j)
            standsOnSomething = items[static_cast<size_t>(j)]["kind"] == "picture" &&
                                items[static_cast<size_t>(j)]["cover"] == false &&
                                inside(b, boxOf(items[static_cast<size_t>(j)]), 1.0);
        if (!standsOnSomething)
            faults.push_back(describe(items, i) + " leaves the " + describe(items, owner) + " it belongs to");
        for (int j = first; j < n; ++j) {
            if (j == i || isAncestor(items, j, i))
                continue;
            const json& other = items[static_cast<size_t>(j)];
            const Box o = boxOf(other);
            // The run's world scrolls under the heads-up display; what it shows is not laid out.
            if (!overlaps(b, o) || other["cover"] == true || other["world"] == true)
                continue;
            if (other["kind"] == "text") {
                if (j > i)
                    faults.push_back(describe(items, i) + " overlaps " + describe(items, j));
            } else if (other["kind"] == "picture" && !isAncestor(items, j, i) &&
                       !isFrame(other["name"].get<std::string>())) {
                // A button's own picture counts as the button.
                const int pictureOwner = other["on"];
                if (pictureOwner >= 0 && pictureOwner == owner)
                    continue;
                // The picture a text stands on hides what was drawn before it.
                if (j > i)
                    faults.push_back(describe(items, i) + " is covered by " + describe(items, j));
                else if (j > owner && !inside(b, o, 1.0))
                    faults.push_back(describe(items, i) + " straddles the edge of " + describe(items, j));
            }
        }
    }
    return faults;
}

// With nothing over the scene (no dimmer, popup or loading layer), every enabled button the screen
// shows must take a tap at its centre: none lies under another picture's button or off the screen.
std::vector<std::string> auditReach(const json& dump) {
    std::vector<std::string> faults;
    int covers = 0;
    for (const json& item : dump["layout"]["items"])
        covers += item["cover"] == true ? 1 : 0;
    if (covers > 1)
        return faults;
    const json& s = dump["layout"]["screen"];
    const Box screen{s["x"], s["y"], s["x"].get<double>() + s["width"].get<double>(),
                     s["y"].get<double>() + s["height"].get<double>()};
    for (const json& b : dump["buttons"]) {
        // The run's own touch areas and the loading of a scene have no menu buttons to reach.
        if (b["enabled"] == false || !overlaps(boxOf(b), screen) || b["picture"] == "image/blackDot.png")
            continue;
        // A button laid over another on purpose (a chapter's lock over its open button) takes the
        // tap in its place.
        bool takenOver = false;
        for (const json& other : dump["buttons"])
            takenOver |= other["reachable"] == true &&
                         inside(Box{b["tapX"], b["tapY"], b["tapX"], b["tapY"]}, boxOf(other), 0.0);
        if (b["reachable"] == false && !takenOver)
            faults.push_back("button '" + b["picture"].get<std::string>() + "' at (" + b["tapX"].dump() +
                             ", " + b["tapY"].dump() + ") does not take a tap at its centre");
    }
    return faults;
}

class LayoutAudit : public ::testing::TestWithParam<Screen> {};

// Plays `steps` with `args`; returns each view's name with its dump's layout faults.
std::vector<std::pair<std::string, std::vector<std::string>>> playAndAudit(const testsupport::TempDir& dir,
                                                                           const Screen& screen,
                                                                           const std::vector<Step>& steps,
                                                                           const std::string& args) {
    writeSave(dir.file("save"));
    std::vector<std::string> script;
    std::vector<std::pair<std::string, std::string>> views; // name, dump file
    double t = 0.0;
    for (const Step& step : steps) {
        if (!step.command.empty())
            script.push_back("at " + std::to_string(t) + " " + step.command);
        t += step.seconds;
        if (!step.view.empty()) {
            views.emplace_back(step.view, dir.file("view" + std::to_string(views.size()) + ".json"));
            script.push_back("at " + std::to_string(t - 0.05) + " dump " + views.back().second);
        }
    }
    script.push_back("at " + std::to_string(t) + " quit");
    const headless::Result r = headless::run(
        dir, script,
        "--renderer null --seed 7 --language " + std::to_string(screen.language) + " --window " +
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " + args);
    EXPECT_EQ(r.exitStatus, 0) << r.output;
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    for (const auto& [name, file] : views) {
        const json d = headless::readJson(file);
        if (d.is_discarded()) {
            ADD_FAILURE() << name << ": no dump";
            continue;
        }
        out.emplace_back(name, auditLayout(d["layout"]));
        for (const std::string& fault : auditReach(d))
            out.back().second.push_back(fault);
    }
    return out;
}

TEST_P(LayoutAudit, EveryScreenReadsCleanly) {
    const Screen screen = GetParam();
    // The menus, then a run the autoplay bot plays through its countdown into the pause menu.
    testsupport::TempDir menus;
    for (const auto& [name, faults] : playAndAudit(menus, screen, walk(), "--autoplay"))
        for (const std::string& fault : faults)
            ADD_FAILURE() << name << ": " << fault;
    testsupport::TempDir run;
    for (const auto& [name, faults] : playAndAudit(run, screen, resultWalk(), "--start-run 1"))
        for (const std::string& fault : faults)
            ADD_FAILURE() << name << ": " << fault;
}

std::vector<Screen> screens() {
    std::vector<Screen> out;
    for (const auto& [w, h] : {std::pair{480, 320}, {960, 640}, {1024, 768}, {1366, 768}, {2400, 1080}})
        for (int language : {0, 1, 7, 8})
            out.push_back({w, h, language});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutAudit, ::testing::ValuesIn(screens()),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return testsupport::caseName(std::to_string(info.param.width) + "x" +
                                                          std::to_string(info.param.height) + " language " +
                                                          std::to_string(info.param.language));
                         });

} // namespace
