// Loads the bridge library into a JVM whose class path has no host activity class: the load
// must still succeed (nothing gets registered) and the bridge must answer with its defaults.
package jnitest;

public class NoHostClassTest {
    public static void main(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
        if (Probe.pollStore() != -1 || Probe.runBridge(1) != -1) {
            System.err.println("FAILED: without a host the bridge gives its defaults");
            System.exit(1);
        }
        System.out.println("PASSED no-host-class");
    }
}
