// Loads the bridge library into this JVM the way the Android host does and checks one behaviour
// (named by the last argument). Exit status 0 on success; a failure names what differed.
package jnitest;

import com.moldevik.Varnetide.Varnetide;
import java.util.Arrays;
import java.util.List;

public class BridgeTest {
    static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.exit(1);
        }
    }

    static void expectCalls(List<String> actual, String... expected) {
        List<String> want = Arrays.asList(expected);
        synchronized (actual) {
            check(actual.equals(want), "host calls " + actual + ", expected " + want);
        }
    }

    static Object startHost() {
        Object activity = new Object();
        new Varnetide().init(activity);
        check(Probe.globalsHold(Varnetide.class, activity), "init stores the class and the activity");
        Varnetide.calls.clear();
        return activity;
    }

    public static void main(String[] args) {
        System.load(args[0]);
        System.load(args[1]);
        switch (args[2]) {
        case "init": {
            check(Probe.pollStore() == -1, "before init the poll gives -1");
            startHost();
            Object second = new Object();
            new Varnetide().init(second);
            check(Probe.globalsHold(Varnetide.class, second), "a second init replaces the references");
            break;
        }
        case "ordinary": {
            startHost();
            Varnetide.btVersion = false;
            Varnetide.consumedItem = 2;
            int polled = Probe.runBridge(5);
            expectCalls(Varnetide.calls, "isBTVersion", "loadAdPopup", "showAd", "hideAd", "sendUrlLink",
                    "purchaseItem 5", "getConsumedItemType");
            check(polled == 2, "the poll returns the host's index, got " + polled);
            check(Probe.lastLookupFound(), "the last lookup found getConsumedItemType");
            break;
        }
        case "headband": {
            startHost();
            Varnetide.btVersion = true;
            int polled = Probe.runBridge(5);
            expectCalls(Varnetide.calls, "isBTVersion");
            check(polled == -1, "the headband build's poll gives -1, got " + polled);
            break;
        }
        case "missing-method": {
            startHost();
            Probe.initAs(new HostWithoutConsumed(), new Object());
            check(Probe.runBridge(3) == -1, "a host without getConsumedItemType gives -1");
            check(Probe.pollStore() == -1, "and keeps giving -1");
            check(!Probe.lastLookupFound(), "the failed lookup leaves no method id");
            expectCalls(HostWithoutConsumed.calls, "isBTVersion", "loadAdPopup", "showAd", "hideAd",
                    "sendUrlLink", "purchaseItem 3");
            expectCalls(Varnetide.calls);
            break;
        }
        case "throwing-host": {
            startHost();
            Probe.initAs(new HostThatThrows(), new Object());
            // A throwing build question counts as the ordinary build, so every call is tried.
            check(Probe.runBridge(6) == -1, "a throwing poll gives -1");
            expectCalls(HostThatThrows.calls, "isBTVersion", "loadAdPopup", "showAd", "hideAd",
                    "sendUrlLink", "purchaseItem 6", "getConsumedItemType");
            break;
        }
        case "native-thread": {
            startHost();
            Varnetide.consumedItem = 4;
            int polled = Probe.pollStoreFromNativeThread();
            check(polled == 4, "a call from an unattached native thread reaches the host, got " + polled);
            expectCalls(Varnetide.calls, "getConsumedItemType");
            break;
        }
        default:
            check(false, "unknown check " + args[2]);
        }
        System.out.println("PASSED " + args[2]);
    }
}
