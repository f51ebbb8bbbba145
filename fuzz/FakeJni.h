#pragma once
// A stand-in Java VM for fuzzing the game's side of the bridge without a JVM: the activity's
// static methods that return a string answer with the texts set here, every other method does
// nothing (boolean ones answer true). Strings travel as UTF-16 units, as with a real VM, so the
// bridge's conversions run too. One thread only.
#include <jni.h>

#include <map>
#include <string>

namespace fuzz {

class FakeJni {
 public:
  /// The VM and its environment (kept for the process).
  static FakeJni& get();
  JavaVM* vm() { return &vm_; }

  /// The UTF-8 text that the static method of that name answers ("" until set).
  void setReply(const std::string& method, const std::string& utf8) { replies_[method] = utf8; }
  /// Calls made to each static method since the last reset.
  int calls(const std::string& method) const;
  /// Forgets the replies, the calls and the strings made so far.
  void reset();

 private:
  FakeJni();
  JavaVM_ vm_{};
  JNIEnv_ env_{};
  JNIInvokeInterface_ invoke_{};
  JNINativeInterface_ native_{};
  std::map<std::string, std::string> replies_;
  std::map<std::string, int> calls_;
};

}  // namespace fuzz
