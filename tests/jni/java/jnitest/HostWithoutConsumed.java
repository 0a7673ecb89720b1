// An older host activity that lacks getConsumedItemType: the store poll must fall back to -1.
package jnitest;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class HostWithoutConsumed {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    public static boolean isBTVersion() {
        calls.add("isBTVersion");
        return false;
    }

    public static void loadAdPopup() { calls.add("loadAdPopup"); }

    public static void showAd() { calls.add("showAd"); }

    public static void hideAd() { calls.add("hideAd"); }

    public static void sendUrlLink() { calls.add("sendUrlLink"); }

    public static void purchaseItem(int index) { calls.add("purchaseItem " + index); }
}
