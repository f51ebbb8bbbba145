package org.orvelle.game;

/**
 * The renderer of the host activity. Its surface callback hands the frame size to the native
 * game: the first time the game launches, every later time (a re-created GL context) it reloads
 * its textures and hears "event_come_to_foreground". Frames, touches (pixels of the surface,
 * origin top left), the back key, pause and resume go to the native game as they come.
 */
public final class OrvelleRenderer {
  private native void nativeInit(int width, int height);

  private native void nativeRender(float seconds);

  private native void nativeTouchBegan(int id, float x, float y);

  private native void nativeTouchMoved(int id, float x, float y);

  private native void nativeTouchEnded(int id, float x, float y);

  private native void nativeTouchCancelled(int id);

  private native void nativeBackKey();

  private native void nativePause();

  private native void nativeResume();

  /** The GL surface was created (or re-created) with this size in pixels. */
  public void onSurfaceCreated(int width, int height) {
    nativeInit(width, height);
  }

  /** Draws one frame, this many seconds after the last one. */
  public void onDrawFrame(float seconds) {
    nativeRender(seconds);
  }

  /** Finger {@code id} went down at a pixel of the surface. */
  public void onTouchDown(int id, float x, float y) {
    nativeTouchBegan(id, x, y);
  }

  /** Finger {@code id} moved. */
  public void onTouchMove(int id, float x, float y) {
    nativeTouchMoved(id, x, y);
  }

  /** Finger {@code id} lifted. */
  public void onTouchUp(int id, float x, float y) {
    nativeTouchEnded(id, x, y);
  }

  /** The system took finger {@code id} away. */
  public void onTouchCancel(int id) {
    nativeTouchCancelled(id);
  }

  /** The back key was pressed. */
  public void onBackPressed() {
    nativeBackKey();
  }

  /** The activity paused (left the screen). */
  public void onPause() {
    nativePause();
  }

  /** The activity resumed. */
  public void onResume() {
    nativeResume();
  }
}
