// The kill test's flush ledger: one durable line per record the store puts in place, with the
// record's hash (matching the file) and whether an InfoMgr batch was open at that moment.
#include "FlushLedger.h"

#include "../Classes/Progress/ProgressTestFixture.h"

#include <fstream>
#include <sstream>

namespace {

class FlushLedgerTest : public FreshRecordTest {
protected:
    void SetUp() override {
        FreshRecordTest::SetUp();
        ASSERT_TRUE(ledger.open(dir.file("ledger.txt")));
        store().setFileOps(&ledger);
    }
    void TearDown() override {
        store().setFileOps(nullptr);
        FreshRecordTest::TearDown();
    }
    std::vector<std::string> lines() {
        std::ifstream f(dir.file("ledger.txt"));
        std::vector<std::string> out;
        for (std::string line; std::getline(f, line);)
            out.push_back(line);
        return out;
    }
    static std::string hex(uint64_t h) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }
    std::string recordHash() {
        std::ifstream f(dir.file("settings.txt"), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return hex(desktop::FlushLedger::fnv1a(s.str()));
    }
    desktop::FlushLedger ledger;
};

TEST_F(FlushLedgerTest, EachFlushWritesTheRecordsHashOutsideABatch) {
    InfoMgr::getInstance()->setTotalCoinCnt(120);
    const std::string first = recordHash();
    InfoMgr::getInstance()->addTotalStarCnt(3);
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], "flush " + first + " batch=0");
    EXPECT_EQ(got[1], "flush " + recordHash() + " batch=0");
    EXPECT_NE(first, recordHash());
}

// A batch flushes once at its end; a flush forced inside one (what would leave half a batch on
// disk) is marked, which is what the kill test looks for.
TEST_F(FlushLedgerTest, ABatchFlushesOnceAndAFlushInsideOneIsMarked) {
    {
        InfoMgr::Batch together;
        InfoMgr::getInstance()->setTotalCoinCnt(50);
        InfoMgr::getInstance()->setPetOpen(1);
    }
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "flush " + recordHash() + " batch=0");
    {
        InfoMgr::Batch together;
        InfoMgr::getInstance()->setTotalCoinCnt(10);
        store().flush();
        InfoMgr::getInstance()->setPetOpen(2);
    }
    const std::vector<std::string> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NE(got[1].find("batch=1"), std::string::npos) << got[1];
    EXPECT_EQ(got[2], "flush " + recordHash() + " batch=0");
}

// The points the kill test aims at come in the order a batched write passes them, and a write cut
// in two at its middle (where a kill leaves half a temporary file) still puts the whole record in
// place.
TEST_F(FlushLedgerTest, TheWindowsOfABatchedWriteComeInOrderAndTheRecordStaysWhole) {
    std::vector<std::string> points;
    ledger.setWindowHook([&points](const char* point) { points.emplace_back(point); });
    InfoMgr::getInstance()->setBatchWatcher(&ledger);
    {
        InfoMgr::Batch together;
        InfoMgr::getInstance()->setTotalCoinCnt(75);
        InfoMgr::getInstance()->setPetOpen(3);
    }
    InfoMgr::getInstance()->setBatchWatcher(nullptr);
    const std::vector<std::string> expected = {"batch", "batch", "half-written", "before-rename", "renamed"};
    EXPECT_EQ(points, expected);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], "flush " + recordHash() + " batch=0");
    relaunch();
    EXPECT_EQ(InfoMgr::getInstance()->getTotalCoinCnt(), 75);
    EXPECT_TRUE(InfoMgr::getInstance()->isPetOpen(3));
}

TEST(FlushLedger, HashIsFnv1a64) {
    EXPECT_EQ(desktop::FlushLedger::fnv1a(""), 14695981039346656037ull);
    EXPECT_EQ(desktop::FlushLedger::fnv1a("a"), 0xaf63dc4c8601ec8cull);
}

} // namespace
