// The native entry points the Android host calls: library load, the activity's init, the
// renderer's native initialisation and the headband build's director end.
#include "JniGlobals.h"

#include "Launch/AppDelegate.h"
#include "engine/Log.h"

namespace {

// Replaces a global reference, so a second init (a re-created activity) does not leak the first.
template <class T> void replaceGlobal(JNIEnv* env, T& slot, jobject value) {
    if (slot)
        env->DeleteGlobalRef(slot);
    slot = value ? static_cast<T>(env->NewGlobalRef(value)) : nullptr;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    gJavaVM = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK || !env)
        return -1;
    installJniHostCalls();
    jclass host = env->FindClass(kHostActivityClass);
    if (!host) {
        // A pending NoClassDefFoundError would fail the host's loadLibrary; the library still works.
        env->ExceptionClear();
        engine::log("host class %s not found; its init is not registered", kHostActivityClass);
        return kJniVersion;
    }
    static const JNINativeMethod methods[] = {
        {const_cast<char*>("init"), const_cast<char*>("(Ljava/lang/Object;)V"),
         reinterpret_cast<void*>(&Java_com_moldevik_Varnetide_Varnetide_init)},
    };
    if (env->RegisterNatives(host, methods, 1) != JNI_OK) {
        env->ExceptionClear();
        engine::log("could not register init on %s", kHostActivityClass);
    }
    env->DeleteLocalRef(host);
    return kJniVersion;
}

JNIEXPORT void JNICALL Java_com_moldevik_Varnetide_Varnetide_init(JNIEnv* env, jobject thiz,
                                                                  jobject activity) {
    jclass receiverClass = thiz ? env->GetObjectClass(thiz) : nullptr;
    replaceGlobal(env, mClass, receiverClass);
    if (receiverClass)
        env->DeleteLocalRef(receiverClass);
    replaceGlobal(env, mObject, activity);
}

JNIEXPORT void JNICALL Java_com_moldevik_Varnetide_VarnetideRenderer_nativeInit(JNIEnv* /*env*/,
                                                                                jclass /*clazz*/,
                                                                                jint widthPx, jint heightPx) {
    AppDelegate::nativeInit(widthPx, heightPx);
}

JNIEXPORT void JNICALL Java_com_moldevik_VarnetideBT_Varnetide_nativeEnd(JNIEnv* /*env*/, jclass /*clazz*/) {
    AppDelegate::endDirector();
}

} // extern "C"
