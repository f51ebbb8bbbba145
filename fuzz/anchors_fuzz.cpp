// The saved anchor list of the found-word marks: a list judged sound rebuilds its marks, and the
// list they record is the text that was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AutoreleasePool.h"
#include "GameFuzzSupport.h"
#include "Node.h"
#include "RefPtr.h"
#include "Selection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HeadlessRunner& runner = fuzz::gameRunner();
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    RefPtr<Node> board(Node::create());
    Engine::get().director().getRunningScene()->addChild(board.get());
    RefPtr<Selection> first(Selection::create());  // makes the process-wide list
    Selection::resetAnchorList();
    const bool sound = Selection::isValidAnchorString(text);
    if (Selection::loadAnchorListFromString(text, board.get()) != sound)
      fuzz::fail("loadAnchorListFromString disagrees with isValidAnchorString");
    if (sound && Selection::anchorListString() != text) fuzz::fail("the rebuilt anchor list differs from the text");
    runner.step();
    board->removeFromParentAndCleanup(true);
    Selection::resetAnchorList();
  }
  AutoreleasePool::shared().drain();
  return 0;
}
