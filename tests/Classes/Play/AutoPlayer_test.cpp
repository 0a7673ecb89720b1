#include "Play/AutoPlayer.h"

#include "Play/RunButtons.h"

#include "Classes/World/HeroStage.h"

#include <string>
#include <vector>

namespace {

using herotest::HeroStage;

// The run's buttons as GameMgr presses them for the hero on the run.
class HeroButtons : public RunButtons {
public:
    explicit HeroButtons(Hero* runner) : hero(runner) {}
    void jumpBtnClicked() override {
        hero->heroJump(true);
        hero->jumpHeld = true;
    }
    void jumpBtnUp() override { hero->jumpHeld = false; }
    void slideBtnClicked() override { hero->slideHeld = true; }
    void slideBtnUp() override { hero->slideHeld = false; }

private:
    Hero* hero;
};

class AutoPlayerTest : public HeroStage {};

// The world speed of the third round of a bridge list (1.2, and 10 % more each round).
constexpr float kThirdRoundSpeed = 1.2f * 1.1f * 1.1f;

// Segments a player gets through without a scratch, each played at the frame times a phone runs
// at and at the third round's speed: the bot must foresee where the hero really lands (at 1/30 s a
// frame moves the world half a tile and drops the hero 18 points) and must never fall or bump.
TEST_F(AutoPlayerTest, ClearsJumpsClimbsAndStonesWithoutAScratchAtEveryFrameTime) {
    struct Case {
        const char* what;
        std::vector<std::string> rows; // the lowest rows of the segment, top first
    };
    const std::string floor(30, '#');
    const Case cases[] = {
        {"islands of 7 with gaps of 3",
         {"###...#######...#######...####", "###...#######...#######...####",
          "###...#######...#######...####", "###...#######...#######...####"}},
        {"stones one tile wide",
         {"##...#....#...#....#..#...####", "##...#....#...#....#..#...####",
          "##...#....#...#....#..#...####", "##...#....#...#....#..#...####"}},
        {"two steps up of 3 tiles",
         {".............#########........", ".............#########........",
          ".............#########........", "....##################........",
          "....##################........", "....##################........", floor, floor, floor, floor}},
    };
    for (const Case& c : cases) {
        writeBlocks("flat", {floor, floor, floor, floor});
        writeBlocks("ahead", c.rows);
        writeList(1, {{"flat"}, {"ahead"}, {"ahead"}, {"ahead"}, {"ahead"}, {"flat"}});
        for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
            SCOPED_TRACE(std::string(c.what) + (dt > 0.02f ? " at 1/30 s" : " at 1/60 s"));
            heroOnBridges();
            stage()->curSpeed = kThirdRoundSpeed;
            HeroButtons buttons(hero);
            AutoPlayer bot;
            const float fullLife = stage()->life;
            const int frames = static_cast<int>(5.f * BridgeMgr::kSegmentWidthPoints /
                                                (BridgeMgr::kSegmentSpeedPoints * kThirdRoundSpeed * dt));
            float lowest = hero->getPositionY();
            for (int i = 0; i < frames; ++i) {
                bot.update(dt, buttons);
                frame(dt);
                lowest = std::min(lowest, hero->getPositionY());
            }
            EXPECT_GE(lowest, 0.f) << "the hero fell";
            EXPECT_FLOAT_EQ(stage()->life, fullLife) << "the hero bumped into something";
            EXPECT_GT(bot.getJumpPresses(), 0);
            bot.releaseAll();
            stage()->hero = nullptr;
            world->removeFromParent();
            buildWorld();
        }
    }
}

// The same gaps played at different skills: only a player who presses, on time, and sees the gaps
// in time gets over them; the others fall in or bump into the far side.
TEST_F(AutoPlayerTest, ASkillThatMissesPressesLateOrReactsSlowlyFailsWhereTheExpertDoesNot) {
    const std::string floor(30, '#');
    const std::string gaps = "###...#######...#######...####";
    const struct {
        AutoPlayer::Skill skill;
        bool fails;
    } cases[] = {
        {AutoPlayer::perfect(), false},
        {AutoPlayer::Skill{"misses every press", 0.f, 0, 1.f}, true},
        {AutoPlayer::Skill{"up to a second late", 0.f, 60, 0.f}, true},
        // Two seconds of reaction at this speed is more than the screen shows ahead.
        {AutoPlayer::Skill{"sees nothing in time", 2.f, 0, 0.f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skill.name);
        writeBlocks("flat", {floor, floor, floor, floor});
        writeBlocks("ahead", {gaps, gaps, gaps, gaps});
        writeList(1, {{"flat"}, {"ahead"}, {"ahead"}, {"ahead"}, {"flat"}});
        heroOnBridges();
        stage()->curSpeed = kThirdRoundSpeed;
        HeroButtons buttons(hero);
        AutoPlayer bot;
        // With seed 3 the late player draws a press later than these gaps forgive.
        bot.setSkill(c.skill, 3);
        const float dt = bridgetest::kFrameSeconds;
        const int frames = static_cast<int>(4.f * BridgeMgr::kSegmentWidthPoints /
                                            (BridgeMgr::kSegmentSpeedPoints * kThirdRoundSpeed * dt));
        const float fullLife = stage()->life;
        bool failed = false;
        for (int i = 0; i < frames && !failed; ++i) {
            bot.update(dt, buttons);
            frame(dt);
            failed = hero->getPositionY() < 0.f || stage()->life < fullLife;
        }
        EXPECT_EQ(failed, c.fails);
        if (c.skill.missShare >= 1.f) {
            EXPECT_EQ(bot.getJumpPresses(), 0);
        }
        bot.releaseAll();
        stage()->hero = nullptr;
        world->removeFromParent();
        buildWorld();
    }
}

// The level check's proof that a chasm needs a double jump: a bot held to one jump in the air still
// clears a 10-tile chasm (wider than a jump from the ground: it walks off the edge and jumps while
// falling), but not a 16-tile one, which the full bot clears with its double jump; at the first and
// the third round's speed, at 1/60 and 1/30 s.
TEST_F(AutoPlayerTest, OneJumpInTheAirClearsTenTilesAfterWalkingOffButNotSixteen) {
    const std::string floor(30, '#');
    const struct {
        const char* what;
        std::string row;
        bool singleJumpsOnly;
        bool falls;
    } cases[] = {
        {"10 tiles, one jump", "########..........############", true, false},
        {"16 tiles, one jump", "######................########", true, true},
        {"16 tiles, double jump", "######................########", false, false},
    };
    for (const auto& c : cases)
        for (const float speed : {1.2f, kThirdRoundSpeed})
            for (const float dt : {1.f / 60.f, 1.f / 30.f}) {
                SCOPED_TRACE(std::string(c.what) + " at speed " + std::to_string(speed) +
                             (dt > 0.02f ? " at 1/30 s" : " at 1/60 s"));
                writeBlocks("flat", {floor, floor, floor, floor});
                writeBlocks("ahead", {c.row, c.row, c.row, c.row});
                writeList(1, {{"flat"}, {"ahead"}, {"flat"}, {"flat"}});
                heroOnBridges();
                stage()->curSpeed = speed;
                HeroButtons buttons(hero);
                AutoPlayer bot;
                bot.setSingleJumpsOnly(c.singleJumpsOnly);
                const int frames = static_cast<int>(3.f * BridgeMgr::kSegmentWidthPoints /
                                                    (BridgeMgr::kSegmentSpeedPoints * speed * dt));
                bool fell = false;
                for (int i = 0; i < frames && !fell; ++i) {
                    bot.update(dt, buttons);
                    frame(dt);
                    fell = hero->getPositionY() < 0.f;
                }
                EXPECT_EQ(fell, c.falls);
                EXPECT_GT(bot.getJumpPresses(), 0);
                bot.releaseAll();
                stage()->hero = nullptr;
                world->removeFromParent();
                buildWorld();
            }
}

TEST(AutoPlayerSkill, PresetsAreFoundByNameAndGetWorseFromPerfectToNovice) {
    AutoPlayer::Skill perfect, expert, casual, novice, other;
    ASSERT_TRUE(AutoPlayer::skillNamed("perfect", perfect));
    ASSERT_TRUE(AutoPlayer::skillNamed("expert", expert));
    ASSERT_TRUE(AutoPlayer::skillNamed("casual", casual));
    ASSERT_TRUE(AutoPlayer::skillNamed("novice", novice));
    EXPECT_FALSE(AutoPlayer::skillNamed("godlike", other));
    // The perfect player is the bot the level check and --autoplay have always had.
    EXPECT_STREQ(AutoPlayer().getSkill().name, "perfect");
    EXPECT_EQ(perfect.reactionSeconds, 0.f);
    EXPECT_EQ(perfect.timingErrorFrames, 0);
    EXPECT_EQ(perfect.missShare, 0.f);
    // The expert never misses and is never late, only a human's reaction behind.
    EXPECT_EQ(expert.timingErrorFrames, 0);
    EXPECT_EQ(expert.missShare, 0.f);
    EXPECT_LT(perfect.reactionSeconds, expert.reactionSeconds);
    EXPECT_LT(expert.reactionSeconds, casual.reactionSeconds);
    EXPECT_LT(casual.reactionSeconds, novice.reactionSeconds);
    EXPECT_LT(casual.timingErrorFrames, novice.timingErrorFrames);
    EXPECT_LT(casual.missShare, novice.missShare);
}

} // namespace
