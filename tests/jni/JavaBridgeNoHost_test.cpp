// The bridge in a JVM whose class path lacks the host activity (a program of its own, since a
// process has only one JVM).
#include <gtest/gtest.h>

#include "JniJavaBridge.h"
#include "Log.h"
#include "TestJvm.h"

namespace {

TEST(JavaBridgeWithoutHostClass, CallsGiveNeutralResultsAndLeaveNoPendingException) {
  JNIEnv* env = testJvm(JvmClassPath::Bare);
  if (env == nullptr) GTEST_SKIP() << "this process's JVM has the host class";
  LogCapture log;
  JavaBridge& bridge = JavaBridge::current();  // the load hook installed the JNI bridge
  EXPECT_FALSE(bridge.isSessionValid());
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(bridge.scoresResponse(), "");
  EXPECT_EQ(bridge.currentUserUid(), "");
  bridge.sendRequest("7", 2);
  bridge.rateApp();
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(log.lines().empty());  // running without the Java side is silent
}

}  // namespace
