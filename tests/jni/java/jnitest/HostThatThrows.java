// A host activity whose every method throws: each bridge call must come back with its default and
// leave no exception pending for the Java frame that called into the game.
package jnitest;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class HostThatThrows {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    static RuntimeException fail(String name) {
        calls.add(name);
        return new IllegalStateException(name + " failed on the host");
    }

    public static boolean isBTVersion() { throw fail("isBTVersion"); }

    public static void loadAdPopup() { throw fail("loadAdPopup"); }

    public static void showAd() { throw fail("showAd"); }

    public static void hideAd() { throw fail("hideAd"); }

    public static void sendUrlLink() { throw fail("sendUrlLink"); }

    public static void purchaseItem(int index) { throw fail("purchaseItem " + index); }

    public static int getConsumedItemType() { throw fail("getConsumedItemType"); }
}
