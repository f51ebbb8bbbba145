// The bridge in a JVM whose class path lacks the host activity (a program of its own, since a
// process has only one JVM).
#include <gtest/gtest.h>

#include "JavaBridge.h"
#include "Log.h"
#include "TestJvm.h"

namespace {

TEST(JavaBridgeWithoutHostClass, CallsGiveNeutralResultsAndLeaveNoPendingException) {
  JNIEnv* env = testJvm(JvmClassPath::Bare);
  if (env == nullptr) GTEST_SKIP() << "this process's JVM has the host class";
  LogCapture log;
  EXPECT_FALSE(facebook_IsSessionValidJNI());
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_EQ(facebook_getScoresResponseJNI(), "");
  EXPECT_EQ(facebook_getCurrentUserUIDJNI(), "");
  facebook_sendRequestJNI("7", 2);
  rateAppJNI();
  EXPECT_FALSE(env->ExceptionCheck());
  EXPECT_TRUE(log.lines().empty());  // running without the Java side is silent
}

}  // namespace
