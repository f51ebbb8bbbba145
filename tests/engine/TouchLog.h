#pragma once
// A touch receiver that writes down what the touch dispatcher hands it, as text ("began 70,110",
// "moved …", "ended …", "cancelled"), for tests that compare what hosts deliver.
#include <string>
#include <vector>

#include "Geometry.h"
#include "Touch.h"
#include "TouchDispatcher.h"

struct TouchLog : TouchDelegate {
  bool touchBegan(Touch* t) override {
    events.push_back("began " + pointToIntString(t->getLocation()));
    return true;
  }
  void touchMoved(Touch* t) override { events.push_back("moved " + pointToIntString(t->getLocation())); }
  void touchEnded(Touch* t) override { events.push_back("ended " + pointToIntString(t->getLocation())); }
  void touchCancelled(Touch*) override { events.push_back("cancelled"); }
  std::vector<std::string> events;
};
