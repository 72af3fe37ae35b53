#include "card/view/controls/card_overflow_menu.h"

#include <QMenu>

#include "card/card_overflow_rule.h"
#include "kit/localization_manager.h"

namespace CardOverflowMenu {

namespace {

void addOverflowItem(QMenu* menu, const char* key, const std::function<void()>& action, bool enabled = true) {
  QAction* item = menu->addAction(localized(QString::fromLatin1(key)), menu, [action] { if (action) action(); });
  item->setEnabled(enabled);
}

void addOverflowSubmenu(QMenu* menu, const char* key, const std::function<void(QMenu*)>& fill) {
  QMenu* submenu = menu->addMenu(localized(QString::fromLatin1(key)));
  if (fill) fill(submenu);
}

void addOverflowCardItems(QMenu* menu, const Entries& entries) {
  if (entries.favoriteKey)
    addOverflowItem(menu, entries.favourite ? "Session Unfavorite" : "Session Favorite", entries.toggleFavorite);
  if (entries.renameTarget || entries.shell)
    addOverflowItem(menu, entries.shell ? "Cockpit Rename Terminal Help" : "Cockpit Rename Help", entries.startRename);
  if (!entries.tiny) return;
  menu->addSeparator();
  if (!entries.shell) addOverflowSubmenu(menu, "Cockpit Menu Notify", entries.notify);
  if (entries.supervised) return;
  addOverflowItem(menu, "Scratchpad Open", entries.openNotes);
  addOverflowItem(menu, "Scratchpad Add Note", entries.capture, entries.hasSelection);
}

void addOverflowAgentGroup(QMenu* menu, const Entries& entries) {
  if (entries.model) entries.model(menu);
  if (entries.podeRevisar) addOverflowSubmenu(menu, "Cockpit Menu Review", entries.review);
  addOverflowSubmenu(menu, "Cockpit Menu Input", entries.input);
  addOverflowSubmenu(menu, "Cockpit Menu Output", entries.output);
}

}  // namespace

void fill(QMenu* menu, const Entries& entries) {
  addOverflowCardItems(menu, entries);
  const CardOverflowRule::Inputs rule{entries.tiny, entries.favoriteKey, entries.renameTarget, entries.shell,
                                      entries.needsRestart, entries.vaultsAvailable};
  if (CardOverflowRule::temItensDoCard(rule)) menu->addSeparator();
  if (entries.needsRestart) addOverflowItem(menu, "Cockpit Menu Vault Apply", entries.apply);
  if (entries.vaultsAvailable) addOverflowSubmenu(menu, "Cockpit Menu Vaults", entries.vaults);
  if (!entries.shell) addOverflowAgentGroup(menu, entries);
  if (entries.tiny && entries.forkable && entries.forks) {
    menu->addSeparator();
    entries.forks(menu);
  }
  if (!entries.sleepable) return;
  menu->addSeparator();
  addOverflowItem(menu, entries.shell ? "Session Sleep Menu Shell" : "Session Sleep Menu", entries.sleep);
}

}  // namespace CardOverflowMenu
