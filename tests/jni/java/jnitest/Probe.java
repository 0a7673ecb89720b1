// Native probes into the loaded bridge library (implemented in JniProbe.cpp): they drive the
// game's host bridge and report the JNI state it keeps.
package jnitest;

public class Probe {
    // True when the library holds the VM and global references to exactly these class and object.
    public static native boolean globalsHold(Class<?> hostClass, Object activity);

    // Asks the build afresh, uses every host operation once, and returns the store poll's answer.
    public static native int runBridge(int purchaseIndex);

    // The store poll through the bridge, from this (attached) thread.
    public static native int pollStore();

    // The store poll from a new native thread the JVM does not know; -100 if it stayed attached.
    public static native int pollStoreFromNativeThread();

    // True when the last lookup found its method.
    public static native boolean lastLookupFound();

    // Calls the activity init entry with an arbitrary receiver, as another host class would.
    public static native void initAs(Object receiver, Object activity);
}
