// Ties the interface settings to what applies them: the appearance follows its setting from the
// call on, and a change of language or appearance applies at once. The language itself is first
// applied by applyLanguage(), once the app's services run. Main thread only.
#pragma once

#include "kit/wiring_undo.h"

class InterfaceSettings;

namespace InterfaceWiring {

// Applies the stored appearance and follows both settings' changes; the undo stops following.
WiringUndo wire(InterfaceSettings& settings);
void applyLanguage(const InterfaceSettings& settings);

}  // namespace InterfaceWiring
