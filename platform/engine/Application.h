#pragma once

/// The game's application object: the engine calls it at launch and when the app goes to the
/// background or comes back. One instance per process; the backend drives its frames.
class Application {
 public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// The application object, or null before one exists.
  static Application* sharedApplication();

  /// Called once when the engine is ready; returns false to quit.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  /// Starts the application: calls the launch handler. Returns 0, or 1 when launching failed.
  int run();
  void setAnimationInterval(double seconds);
  bool hasLaunched() const { return launched_; }

 private:
  bool launched_ = false;
};
