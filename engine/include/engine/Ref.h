// Intrusive reference counting for every engine object that lives in the scene graph or a cache.
// Objects start with one reference; `autorelease()` hands that reference to the frame's pool, which
// the director drains after each step, so a freshly created object that nobody retained goes away.
// `RefPtr<T>` is the owning handle; a plain `T*` is an observer that owns nothing.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    // Drops one reference and deletes the object when it was the last.
    void release();
    // Queues one release for the end of the current frame (see AutoreleasePool).
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    unsigned refCount_ = 1;
};

// The pool of pending releases. The director drains it after every step; tools and tests that run
// without a director call `drain()` themselves (or rely on the pool draining at process exit).
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();
    void add(Ref* object) { pending_.push_back(object); }
    void drain();
    bool contains(const Ref* object) const;
    ~AutoreleasePool();

private:
    AutoreleasePool() { pending_.reserve(1024); }
    std::vector<Ref*> pending_;
    std::vector<Ref*> draining_;
};

// Owning smart handle: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a new reference to `p` (the caller keeps its own, if any).
    explicit RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U> RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Adopts `p` without retaining it: use for an object whose creation reference is handed over.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r.p_ = p;
        return r;
    }

    void reset(T* p = nullptr) {
        if (p)
            p->retain();
        T* old = p_;
        p_ = p;
        if (old)
            old->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator!=(const RefPtr& o) const { return p_ != o.p_; }
    bool operator==(const T* o) const { return p_ == o; }
    bool operator!=(const T* o) const { return p_ != o; }

private:
    T* p_ = nullptr;
};

// Creates a T the usual way for engine objects: construct, run init(args...), autorelease.
// Returns nullptr (and frees the object) when init fails.
template <class T, class... Args> T* makeAutoreleased(Args&&... args) {
    T* obj = new T();
    if (!obj->init(std::forward<Args>(args)...)) {
        obj->release();
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

} // namespace engine
