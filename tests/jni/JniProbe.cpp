// Native side of the JVM test's probe class: reaches into the loaded bridge library (its
// exported game symbols and JNI globals) so the Java test can drive and inspect it.
#include "JniGlobals.h"

#include "App/ExternMgr.h"
#include "App/JNIFunctions.h"

#include <thread>

extern "C" {

JNIEXPORT jboolean JNICALL Java_jnitest_Probe_globalsHold(JNIEnv* env, jclass, jclass hostClass,
                                                          jobject activity) {
    // The null checks come first so that the JNI calls after them get real references. A local
    // reference would end with the native call that received it, so both must be global ones.
    // IsSameObject is needed because two references to one object can have different values.
    bool ok = gJavaVM != nullptr && mClass != nullptr && mObject != nullptr &&
              env->GetObjectRefType(mClass) == JNIGlobalRefType &&
              env->GetObjectRefType(mObject) == JNIGlobalRefType && env->IsSameObject(mClass, hostClass) &&
              env->IsSameObject(mObject, activity);
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_jnitest_Probe_runBridge(JNIEnv*, jclass, jint purchaseIndex) {
    ExternMgr::releaseInstance();
    ExternMgr* mgr = ExternMgr::getInstance();
    mgr->loadAd();
    mgr->showAd();
    mgr->hideAd();
    mgr->sendKakao();
    mgr->purchaseItem(purchaseIndex);
    return mgr->getConsumedItemType();
}

JNIEXPORT jint JNICALL Java_jnitest_Probe_pollStore(JNIEnv*, jclass) {
    return JNIFunctions::getConsumedItemType();
}

JNIEXPORT jint JNICALL Java_jnitest_Probe_pollStoreFromNativeThread(JNIEnv*, jclass) {
    int polled = 0;
    bool detachedAfter = false;
    // A std::thread starts unattached to the JVM, and a JNIEnv belongs to one thread, so the
    // bridge must attach the worker itself. GetEnv then has to answer JNI_EDETACHED, which shows
    // that it was detached again.
    std::thread worker([&] {
        polled = JNIFunctions::getConsumedItemType();
        JNIEnv* env = nullptr;
        detachedAfter = gJavaVM->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_EDETACHED;
    });
    // Both results are captured by reference and may be read only after the join.
    worker.join();
    // -100 tells the Java side that the worker was left attached.
    return detachedAfter ? polled : -100;
}

JNIEXPORT jboolean JNICALL Java_jnitest_Probe_lastLookupFound(JNIEnv*, jclass) {
    return mid != nullptr ? JNI_TRUE : JNI_FALSE;
}

// Calls the exported init as a plain function, so the Java test can choose the receiver it gets.
JNIEXPORT void JNICALL Java_jnitest_Probe_initAs(JNIEnv* env, jclass, jobject receiver, jobject activity) {
    Java_com_moldevik_Varnetide_Varnetide_init(env, receiver, activity);
}

} // extern "C"
