// An actuation layer that records what it is asked to post and answers as the test says: for the
// controllers whose real layer is exercised on the desktop tests.
#pragma once

#include <QList>
#include <QPoint>
#include <map>

#include "platform/input/actuation_layer.h"

class FakeActuationLayer : public ActuationLayer {
 public:
  bool trusted = true;
  std::map<int, int> refusals;  // id -> status to answer
  QList<QPoint> warps;
  QList<QPoint> clicks;
  QList<bool> appSwitches;  // previous?
  std::map<int, std::pair<int, int>> grabbed;
  bool watching = false;
  std::function<void(std::function<void(SelectionText)>)> primary = [](auto done) { done(std::nullopt); };

  bool inputTrusted() override { return trusted; }
  int grabHotKey(int id, int keyCode, int modifiers) override {
    if (const auto found = refusals.find(id); found != refusals.end()) return found->second;
    grabbed[id] = {keyCode, modifiers};
    return 0;
  }
  void releaseHotKey(int id) override { grabbed.erase(id); }
  bool postAppSwitch(bool previous) override {
    appSwitches.append(previous);
    return true;
  }
  bool warpPointer(QPoint at) override {
    warps.append(at);
    return true;
  }
  bool leftClick(QPoint at) override {
    clicks.append(at);
    return true;
  }
  void startPointerWatch() override { watching = true; }
  void readPrimarySelection(std::function<void(SelectionText)> done) override { primary(std::move(done)); }
};
