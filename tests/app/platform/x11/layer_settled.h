// Waiting until the X11 key input layer has carried out everything asked of it so far: a PRIMARY
// read asked now is answered after those requests, since the layer's thread runs its requests and
// reads its server's replies in order, and posts its events and the answer to the main thread in
// order. Once it is answered, the main thread has also run every event the layer delivered before.
#pragma once

#include "platform/x11/x11_key_input_layer.h"
#include "support/test_env.h"

inline bool layerSettled(X11KeyInputLayer& layer) {
  bool answered = false;
  layer.readPrimarySelection([&answered](const SelectionText&) { answered = true; });
  return testenv::waitUntil([&] { return answered; }, testenv::kSlowWait);
}
