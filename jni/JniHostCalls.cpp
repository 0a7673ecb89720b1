// The host calls of the Android build: each one reaches a static method of the host activity's
// class through JNI, from whatever thread calls it, and falls back to its default when the thread
// cannot be attached, `init` has not run yet, the method is missing or the method throws.
#include "JniGlobals.h"

#include "App/JNIFunctions.h"
#include "engine/Log.h"

JavaVM* gJavaVM = nullptr;
jclass mClass = nullptr;
jobject mObject = nullptr;
jmethodID mid = nullptr;

namespace {

// The JNI environment of the calling thread for one host call; attaches a thread the JVM does not
// know and detaches it again when the call is over.
class ScopedJniEnv {
public:
    ScopedJniEnv() {
        if (!gJavaVM)
            return;
        jint got = gJavaVM->GetEnv(reinterpret_cast<void**>(&env_), kJniVersion);
        if (got == JNI_EDETACHED) {
            env_ = nullptr;
#ifdef __ANDROID__
            jint attachedResult = gJavaVM->AttachCurrentThread(&env_, nullptr);
#else
            jint attachedResult = gJavaVM->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr);
#endif
            if (attachedResult == JNI_OK && env_)
                attached_ = true;
            else
                env_ = nullptr;
        } else if (got != JNI_OK) {
            env_ = nullptr;
        }
    }
    ~ScopedJniEnv() {
        if (attached_)
            gJavaVM->DetachCurrentThread();
    }
    ScopedJniEnv(const ScopedJniEnv&) = delete;
    ScopedJniEnv& operator=(const ScopedJniEnv&) = delete;

    JNIEnv* get() const {
        return env_;
    }

private:
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Looks the host method up afresh (a host may be replaced at any time) and stores it in `mid`.
// A failed lookup leaves NoSuchMethodError pending, which must not leak into the caller's Java frame.
bool lookUp(JNIEnv* env, const char* name, const char* signature) {
    mid = nullptr;
    if (!mClass) {
        engine::logOnce("jni.noClass", "host call %s before the activity's init; using its default", name);
        return false;
    }
    mid = env->GetStaticMethodID(mClass, name, signature);
    if (env->ExceptionCheck())
        env->ExceptionClear();
    if (!mid) {
        engine::logOnce(std::string("jni.noMethod.") + name, "host method %s%s not found; using its default",
                        name, signature);
        return false;
    }
    return true;
}

// A Java exception thrown by the host method is reported and cleared; the caller gets the default.
bool threw(JNIEnv* env, const char* name) {
    if (!env->ExceptionCheck())
        return false;
    env->ExceptionClear();
    engine::log("host method %s threw; using its default", name);
    return true;
}

void callVoid(const char* name, const char* signature, const jvalue* args = nullptr) {
    ScopedJniEnv scoped;
    JNIEnv* env = scoped.get();
    if (!env || !lookUp(env, name, signature))
        return;
    env->CallStaticVoidMethodA(mClass, mid, args);
    threw(env, name);
}

class JniHostCalls final : public HostCalls {
public:
    bool isBTVersion() override {
        ScopedJniEnv scoped;
        JNIEnv* env = scoped.get();
        if (!env || !lookUp(env, "isBTVersion", "()Z"))
            return false;
        jboolean answer = env->CallStaticBooleanMethod(mClass, mid);
        return !threw(env, "isBTVersion") && answer == JNI_TRUE;
    }
    void loadAdPopup() override { callVoid("loadAdPopup", "()V"); }
    void showAd() override { callVoid("showAd", "()V"); }
    void hideAd() override { callVoid("hideAd", "()V"); }
    void sendUrlLink() override { callVoid("sendUrlLink", "()V"); }
    void purchaseItem(int index) override {
        jvalue arg;
        arg.i = index;
        callVoid("purchaseItem", "(I)V", &arg);
    }
    int getConsumedItemType() override {
        ScopedJniEnv scoped;
        JNIEnv* env = scoped.get();
        if (!env || !lookUp(env, "getConsumedItemType", "()I"))
            return HostCallDefaults::consumedItemNone;
        jint index = env->CallStaticIntMethod(mClass, mid);
        return threw(env, "getConsumedItemType") ? HostCallDefaults::consumedItemNone : index;
    }
};

} // namespace

void installJniHostCalls() {
    static JniHostCalls calls;
    JNIFunctions::setHostCalls(&calls);
}
