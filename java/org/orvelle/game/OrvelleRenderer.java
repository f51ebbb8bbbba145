package org.orvelle.game;

/**
 * The renderer of the host activity. Its surface callback hands the frame size to the native
 * game: the first time the game launches, every later time (a re-created GL context) it reloads
 * its textures and hears "event_come_to_foreground".
 */
public final class OrvelleRenderer {
  private native void nativeInit(int width, int height);

  /** The GL surface was created (or re-created) with this size in pixels. */
  public void onSurfaceCreated(int width, int height) {
    nativeInit(width, height);
  }
}
