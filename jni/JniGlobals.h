// The process-wide JNI state the Android host hands over: the Java VM (stored when the library
// loads) and global references to the host activity's class and object (stored by its `init`).
// `mid` is the method id the bridge looked up last. Only jni/ and the JVM test probe touch these.
#pragma once

#include <jni.h>

extern JavaVM* gJavaVM;
extern jclass mClass;
extern jobject mObject;
extern jmethodID mid;

// The class the host activity lives in, and the version every native entry asks for.
constexpr const char* kHostActivityClass = "com/moldevik/Varnetide/Varnetide";
constexpr jint kJniVersion = JNI_VERSION_1_4;

// Installs the JNI host calls into the game's bridge (done once when the library loads).
void installJniHostCalls();

extern "C" {
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
JNIEXPORT void JNICALL Java_com_moldevik_Varnetide_Varnetide_init(JNIEnv* env, jobject thiz,
                                                                  jobject activity);
JNIEXPORT void JNICALL Java_com_moldevik_Varnetide_VarnetideRenderer_nativeInit(JNIEnv* env, jclass clazz,
                                                                                jint widthPx, jint heightPx);
JNIEXPORT void JNICALL Java_com_moldevik_VarnetideBT_Varnetide_nativeEnd(JNIEnv* env, jclass clazz);
}
