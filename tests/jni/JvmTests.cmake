# Tests that run the bridge inside a JVM of their own (one per test process, never destroyed).
# jni_bridge_tests links the entry points and binds the activity's natives itself;
# jni_library_tests loads the real liborvelle.so from Java and lets the JVM find the natives by
# their exported names.
# Imported targets are per directory: find the JVM here too.
find_package(JNI REQUIRED COMPONENTS JVM)
add_executable(jni_bridge_tests
  ${CMAKE_CURRENT_LIST_DIR}/JavaBridge_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZFBUtil_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JniEntryPoints_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestJvm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestSupport.cpp
)
target_link_libraries(jni_bridge_tests PRIVATE orv_jni_entry orv_game JNI::JVM GTest::gtest_main)
get_target_property(ORVELLE_JAR_FILE orvelle_java JAR_FILE)
target_compile_definitions(jni_bridge_tests PRIVATE ORVELLE_JAR="${ORVELLE_JAR_FILE}")
add_dependencies(jni_bridge_tests orvelle_java)
gtest_discover_tests(jni_bridge_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:handle_segv=0")

add_executable(jni_library_tests ${CMAKE_CURRENT_LIST_DIR}/LibraryLoad_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestSupport.cpp)
target_link_libraries(jni_library_tests PRIVATE JNI::JVM JsonCpp::JsonCpp GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(jni_library_tests PRIVATE ORVELLE_JAR="${ORVELLE_JAR_FILE}"
  ORVELLE_LIBRARY="$<TARGET_FILE:orvelle_jni>")
add_dependencies(jni_library_tests orvelle_java orvelle_jni)
gtest_discover_tests(jni_library_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:handle_segv=0")

add_executable(jni_nohost_tests
  ${CMAKE_CURRENT_LIST_DIR}/JavaBridgeNoHost_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestJvm.cpp
)
target_link_libraries(jni_nohost_tests PRIVATE orv_jni_entry orv_game JNI::JVM GTest::gtest_main)
target_compile_definitions(jni_nohost_tests PRIVATE ORVELLE_JAR="${ORVELLE_JAR_FILE}")
gtest_discover_tests(jni_nohost_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 120
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:handle_segv=0")
