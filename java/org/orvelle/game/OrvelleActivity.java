package org.orvelle.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The host activity of the native game on a desktop machine.
 *
 * <p>The game calls the static methods below through JNI (their names and signatures are fixed by
 * the native bridge). Here the social network is scripted: the replies, the session state and the
 * signed-in user are set with the {@code script*} methods, and every call the game makes is
 * recorded, so that a harness can check what reached the Java side. The native methods are the
 * game's callbacks; {@link #deliverScores}, {@link #deliverRequests}, {@link #deliverFriendLists}
 * and {@link #reportRated} play the network's answers back into the game the way a real activity
 * would when its replies are ready.
 *
 * <p>All methods are meant for the engine's thread; the state is guarded anyway, so a harness on
 * another thread may script and read it.
 */
public final class OrvelleActivity {
  private static final Object lock = new Object();
  private static final List<String> calls = new ArrayList<>();
  private static boolean sessionValid;
  private static String scoresResponse;
  private static String friendListsResponse;
  private static String requestsResponse;
  private static String currentUserUID;
  private static boolean rateAppReportsRated;
  private static boolean openPages;
  private static String throwingMethod;

  /** The maker's web page, opened by {@link #openURL} when pages are to be opened. */
  public static final String MAKER_PAGE = "https://orvelle.org/";
  /** The store page, opened by {@link #rateApp} when pages are to be opened. */
  public static final String STORE_PAGE = "https://orvelle.org/rate";

  private OrvelleActivity() {}

  // ---- native callbacks into the game (exported by liborvelle.so) ----

  /** The scores reply is ready: the game pulls it with facebook_getScoresResponse. */
  public static native void fbOnLoadedScores();

  /** The requests reply is ready: the game pulls it with facebook_getRequestsResponse. */
  public static native void fbOnLoadedRequests();

  /** The friend list has been loaded. */
  public static native void fbOnLoadedFriendLists();

  /** The player has rated the app. */
  public static native void appRated();

  // ---- loading the native library ----

  /** Loads liborvelle.so from a full path (the load hook then receives this VM). */
  public static void loadLibrary(String path) {
    System.load(path);
  }

  // ---- methods the game calls ----

  public static boolean facebook_IsSessionValid() {
    record("facebook_IsSessionValid");
    synchronized (lock) {
      return sessionValid;
    }
  }

  public static void facebook_login() {
    record("facebook_login");
  }

  public static void facebook_postScore(int score, int alsoGet) {
    record("facebook_postScore " + score + " " + alsoGet);
  }

  public static void facebook_postToWall(int first, int second) {
    record("facebook_postToWall " + first + " " + second);
  }

  public static void facebook_postToWallSilent(int first, int second) {
    record("facebook_postToWallSilent " + first + " " + second);
  }

  public static void facebook_postAchievement(int achievement, String text) {
    record("facebook_postAchievement " + achievement + " " + text);
  }

  public static void facebook_showScores() {
    record("facebook_showScores");
  }

  public static void facebook_showFriendLists() {
    record("facebook_showFriendLists");
  }

  public static void facebook_showRequests() {
    record("facebook_showRequests");
  }

  public static String facebook_getScoresResponse() {
    record("facebook_getScoresResponse");
    synchronized (lock) {
      return scoresResponse;
    }
  }

  public static String facebook_getFriendListsResponse() {
    record("facebook_getFriendListsResponse");
    synchronized (lock) {
      return friendListsResponse;
    }
  }

  public static String facebook_getRequestsResponse() {
    record("facebook_getRequestsResponse");
    synchronized (lock) {
      return requestsResponse;
    }
  }

  public static String facebook_getCurrentUserUID() {
    record("facebook_getCurrentUserUID");
    synchronized (lock) {
      return currentUserUID;
    }
  }

  public static void facebook_sendRequest(String uid, int type) {
    record("facebook_sendRequest " + uid + " " + type);
  }

  public static void facebook_deleteRequest(String requestId) {
    record("facebook_deleteRequest " + requestId);
  }

  public static void openURL() {
    record("openURL");
    openPage(MAKER_PAGE);
  }

  public static void rateApp() {
    record("rateApp");
    openPage(STORE_PAGE);
    boolean report;
    synchronized (lock) {
      report = rateAppReportsRated;
    }
    if (report) appRated();
  }

  // ---- the scripted network ----

  public static void scriptSession(boolean valid) {
    synchronized (lock) {
      sessionValid = valid;
    }
  }

  /** The scores reply (null: the network has none). */
  public static void scriptScores(String reply) {
    synchronized (lock) {
      scoresResponse = reply;
    }
  }

  /** The friend-list reply (null: none). */
  public static void scriptFriendLists(String reply) {
    synchronized (lock) {
      friendListsResponse = reply;
    }
  }

  /** The requests reply (null: none). */
  public static void scriptRequests(String reply) {
    synchronized (lock) {
      requestsResponse = reply;
    }
  }

  /** The signed-in user's id (null: nobody). */
  public static void scriptCurrentUser(String uid) {
    synchronized (lock) {
      currentUserUID = uid;
    }
  }

  /** Whether rateApp reports the app as rated at once (the store page came back). */
  public static void scriptRateAppReportsRated(boolean reports) {
    synchronized (lock) {
      rateAppReportsRated = reports;
    }
  }

  /** Whether openURL and rateApp open their pages in the desktop's browser. */
  public static void scriptOpenPages(boolean open) {
    synchronized (lock) {
      openPages = open;
    }
  }

  /** The name of one game-called method that throws an IllegalStateException (null: none). */
  public static void scriptThrowing(String methodName) {
    synchronized (lock) {
      throwingMethod = methodName;
    }
  }

  /** Sets the scores reply and tells the game that it is ready. */
  public static void deliverScores(String reply) {
    scriptScores(reply);
    fbOnLoadedScores();
  }

  /** Sets the requests reply and tells the game that it is ready. */
  public static void deliverRequests(String reply) {
    scriptRequests(reply);
    fbOnLoadedRequests();
  }

  /** Sets the friend list and tells the game that it is loaded. */
  public static void deliverFriendLists(String reply) {
    scriptFriendLists(reply);
    fbOnLoadedFriendLists();
  }

  /** Tells the game that the player rated the app. */
  public static void reportRated() {
    appRated();
  }

  /** The calls recorded so far, one a line, oldest first; the record is then emptied. */
  public static String takeCalls() {
    synchronized (lock) {
      String joined = String.join("\n", calls);
      calls.clear();
      return joined;
    }
  }

  /** Forgets every scripted reply and recorded call. */
  public static void resetScript() {
    synchronized (lock) {
      calls.clear();
      sessionValid = false;
      scoresResponse = null;
      friendListsResponse = null;
      requestsResponse = null;
      currentUserUID = null;
      rateAppReportsRated = false;
      openPages = false;
      throwingMethod = null;
    }
  }

  private static void record(String call) {
    String name = call.split(" ", 2)[0];
    boolean fail;
    synchronized (lock) {
      calls.add(call);
      fail = name.equals(throwingMethod);
    }
    if (fail) throw new IllegalStateException("scripted failure in " + name);
  }

  private static void openPage(String page) {
    boolean open;
    synchronized (lock) {
      open = openPages;
    }
    if (!open) return;
    try {
      if (java.awt.Desktop.isDesktopSupported()) {
        java.awt.Desktop.getDesktop().browse(new java.net.URI(page));
      }
    } catch (Exception | LinkageError e) {
      System.err.println("OrvelleActivity: cannot open " + page + ": " + e);
    }
  }
}
