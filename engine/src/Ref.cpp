#include "engine/Ref.h"

#include <algorithm>

namespace engine {

void Ref::release() {
    if (--refCount_ == 0)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Releases may run destructors that autorelease more objects; keep going until the pool is empty.
    while (!pending_.empty()) {
        draining_.swap(pending_);
        for (Ref* r : draining_)
            r->release();
        draining_.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(pending_.begin(), pending_.end(), object) != pending_.end();
}

AutoreleasePool::~AutoreleasePool() { drain(); }

} // namespace engine
