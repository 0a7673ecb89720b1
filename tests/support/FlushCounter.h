// Counts the settings store's flushes that reach the disk (each ends in one rename over the record)
// while it is installed; tests check that one player action makes exactly one write.
#pragma once

#include "engine/SettingsFileOps.h"
#include "engine/SettingsStore.h"

namespace testsupport {

class FlushCounter : public engine::SettingsFileOps {
public:
    FlushCounter() { engine::SettingsStore::getInstance().setFileOps(this); }
    ~FlushCounter() override { engine::SettingsStore::getInstance().setFileOps(nullptr); }
    FlushCounter(const FlushCounter&) = delete;
    FlushCounter& operator=(const FlushCounter&) = delete;

    int rename(const char* from, const char* to) override {
        ++flushes;
        return engine::SettingsFileOps::rename(from, to);
    }
    // Flushes since the last call.
    int take() {
        const int n = flushes;
        flushes = 0;
        return n;
    }

    int flushes = 0;
};

} // namespace testsupport
