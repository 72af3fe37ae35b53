// Ties the screen tools in: drag select's dimming, the Escape the key grab did not take (it still
// ends the send-to picker, a drag select or frame select), the loupe's style setting, the capture
// hot keys (Alt+L drag select, Alt+K the selection grab, or with Ctrl+Shift as the setting says)
// and the start-up prune of the shots folder. The hot keys' actions and the picker belong to
// higher floors and come in as functions. Main thread only.
#pragma once

#include <functional>

#include "kit/wiring_undo.h"

class DragSelectController;
class FrameSelectController;
class LoupeModel;
class LoupeSettings;
class ShortcutSettings;
class X11KeyInputLayer;

namespace ScreenWiring {

struct Parts {
  DragSelectController& dragSelect;
  FrameSelectController& frameSelect;
  X11KeyInputLayer& keys;
  LoupeModel& loupe;
  const LoupeSettings& loupeSettings;
  const ShortcutSettings& shortcuts;
  // Takes an Escape when the send-to picker is open; false otherwise.
  std::function<bool()> pickerTakesEscape;
  std::function<void()> startDragSelect;
  std::function<void()> startSelectionGrab;
};

// Registers the capture keys without a notice; a later change of the setting tells when one of
// them is taken by another program. The undo releases the keys and the Escape notice.
WiringUndo wire(Parts parts);

}  // namespace ScreenWiring
