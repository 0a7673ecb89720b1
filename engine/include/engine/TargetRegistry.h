// The per-target records of the scheduler and the action manager: kept in the order their targets
// first came, found by target, and recycled instead of freed. A target that stops and starts again
// (a reel rolling every tenth of a second, a pooled effect sprite on every pick-up) then costs no
// heap allocation once the registry has grown to its busiest size.
//
// `Record` is default-constructible and has a `target` field. A record handed out again by add()
// still holds what it held when it was dropped (its vectors keep their capacity): the caller sets
// every field it relies on.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <class Record> class TargetRegistry {
public:
    // Records beyond this many spares are freed: a scene that ends with thousands of targets at
    // once should not keep their memory for the rest of the process.
    static constexpr size_t kMaxSpares = 1024;

    TargetRegistry() {
        spares_.reserve(kReservedSpares);
        spareNodes_.reserve(kReservedSpares);
    }

    Record* find(const void* target) const {
        auto it = byTarget_.find(target);
        return it == byTarget_.end() ? nullptr : it->second;
    }

    // A record for `target` (which has none), placed last.
    Record* add(const void* target) {
        std::unique_ptr<Record> record;
        if (!spares_.empty()) {
            record = std::move(spares_.back());
            spares_.pop_back();
        } else {
            record = std::make_unique<Record>();
            ++freshRecords_;
        }
        Record* raw = record.get();
        records_.push_back(std::move(record));
        if (!spareNodes_.empty()) {
            typename Map::node_type node = std::move(spareNodes_.back());
            spareNodes_.pop_back();
            node.key() = target;
            node.mapped() = raw;
            byTarget_.insert(std::move(node));
        } else {
            byTarget_[target] = raw;
        }
        return raw;
    }

    size_t size() const { return records_.size(); }
    Record* at(size_t i) const { return records_[i].get(); }

    // Drops every record `unused(record)` is true for; the others keep their order.
    template <class Pred> void removeIf(Pred unused) {
        size_t kept = 0;
        for (size_t i = 0; i < records_.size(); ++i) {
            if (unused(*records_[i])) {
                drop(std::move(records_[i]));
                continue;
            }
            if (kept != i)
                records_[kept] = std::move(records_[i]);
            ++kept;
        }
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(kept), records_.end());
    }

    // Records built so far; the rest of those add() handed out were recycled.
    size_t freshRecords() const { return freshRecords_; }

private:
    using Map = std::unordered_map<const void*, Record*>;
    // Room for a scene's usual number of targets from the start.
    static constexpr size_t kReservedSpares = 64;

    void drop(std::unique_ptr<Record> record) {
        auto it = byTarget_.find(record->target);
        // A target freed and replaced at the same address reuses the record, so the map entry
        // is this record's only when it points at it.
        if (it != byTarget_.end() && it->second == record.get()) {
            if (spareNodes_.size() < kMaxSpares)
                spareNodes_.push_back(byTarget_.extract(it));
            else
                byTarget_.erase(it);
        }
        if (spares_.size() < kMaxSpares)
            spares_.push_back(std::move(record));
    }

    std::vector<std::unique_ptr<Record>> records_;
    std::vector<std::unique_ptr<Record>> spares_;
    Map byTarget_;
    std::vector<typename Map::node_type> spareNodes_;
    size_t freshRecords_ = 0;
};

} // namespace engine
