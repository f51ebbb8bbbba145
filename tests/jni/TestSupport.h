#pragma once
// Small helpers shared by the JNI-side tests.
#include <functional>
#include <string>

/// A fresh writable directory for this test (also $ORVELLE_DATA_DIR), emptied of earlier runs.
std::string freshDataDir(const std::string& testName);

/// Waits (polling) until the predicate holds or the seconds have passed; true when it held.
bool waitUntil(const std::function<bool()>& done, double seconds);
