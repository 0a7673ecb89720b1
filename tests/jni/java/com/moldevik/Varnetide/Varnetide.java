// Stand-in for the Android host activity: the seven static methods the native bridge calls, each
// recording that it was reached, and the native init the library registers when it loads.
package com.moldevik.Varnetide;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class Varnetide {
    public static volatile boolean btVersion = false;
    public static volatile int consumedItem = 2;
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());

    public native void init(Object activity);

    public static boolean isBTVersion() {
        calls.add("isBTVersion");
        return btVersion;
    }

    public static void loadAdPopup() { calls.add("loadAdPopup"); }

    public static void showAd() { calls.add("showAd"); }

    public static void hideAd() { calls.add("hideAd"); }

    public static void sendUrlLink() { calls.add("sendUrlLink"); }

    public static void purchaseItem(int index) { calls.add("purchaseItem " + index); }

    public static int getConsumedItemType() {
        calls.add("getConsumedItemType");
        return consumedItem;
    }
}
