// The player around the end-to-end tests' own application.
#include <memory>

#include "SdlPlayer.h"
#include "TestApp.h"

int main(int argc, char** argv) {
  return SdlPlayer::main(argc, argv, [] { return std::make_unique<TestApplication>(); });
}
