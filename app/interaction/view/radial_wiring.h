// The radial menu's tree and style: the agent commands and permission modes (typed into the
// sessions the user picks, through the actions handed in), the usage panel, bringing the agent's
// outside terminal forward, cursor mode, talk and close. The style is the solid look whatever the
// setting, since no glass material exists here. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "interaction/permission_mode.h"
#include "interaction/view/radial_menu_item.h"
#include "kit/wiring_undo.h"

class PointerController;
class RadialMenuController;
class RadialSettings;
class RuntimeActions;

namespace RadialWiring {

// The composition root's agent commands: a slash command with its localised label and whether a
// confirming return follows, and a permission mode.
struct Commands {
  std::function<void(const QString& command, const QString& label, bool confirm)> injectCommand;
  std::function<void(PermissionMode mode)> setMode;
};

// What the tree's items call outside the menu; an action left empty makes its items do nothing.
struct TreeActions {
  Commands commands;
  std::function<void()> showUsagePanel;
  std::function<void()> showAgentTerminal;  // run once the menu has closed
  std::function<void()> startCursor;
  std::function<void(const QString& target)> startTalk;  // "cc" (the agent session) or "talk" (the chat)
};

// The tree: eight roots ending in Close, each submenu ending in Back. Its titles are the texts of
// the interface language at the moment it is built: a later change of language leaves them.
RadialMenuItems tree(const TreeActions& actions);

// The undo empties the tree and stops following the style setting.
WiringUndo wire(RadialMenuController& menu, const RadialSettings& settings, PointerController& pointer,
                RuntimeActions& actions, const Commands& commands, std::function<void()> showUsagePanel);

}  // namespace RadialWiring
