// Entries turned into a QMenu: sections, submenus and toggles, disabled entries kept with their
// text, each action running its own entry (also inside a submenu), and a menu filled again (as
// the row's menu button does at each opening) running only its new entries, once.
#include <gtest/gtest.h>

#include <QMenu>

#include "navigation/view/menus/navigator_menu_filler.h"

namespace {

QAction* actionNamed(QMenu& menu, const QString& name) {
  for (QAction* action : menu.findChildren<QAction*>())
    if (action->objectName() == name && !action->menu()) return action;
  return nullptr;
}

TEST(NavigatorMenuFiller, ActionsRunTheirEntriesAndARefillForgetsTheOldOnes) {
  QStringList ran;
  const auto entry = [&ran](const QString& key) {
    return NavigatorMenuEntry::action(key, key + QStringLiteral(" text"), [&ran, key] { ran << key; });
  };
  NavigatorMenuEntry blocked = entry(QStringLiteral("blocked"));
  blocked.enabled = false;
  NavigatorMenuEntry toggle;
  toggle.kind = NavigatorMenuEntry::Kind::toggle;
  toggle.key = QStringLiteral("vault");
  toggle.title = QStringLiteral("Vault");
  toggle.checked = true;
  toggle.run = [&ran](bool on) { ran << (on ? QStringLiteral("vault on") : QStringLiteral("vault off")); };
  const QList<NavigatorMenuEntry> first = {
      NavigatorMenuEntry::group(NavigatorMenuEntry::Kind::section, "section", "Section", {entry("a"), blocked}),
      NavigatorMenuEntry::divider(),
      NavigatorMenuEntry::group(NavigatorMenuEntry::Kind::submenu, "sub", "Sub", {toggle})};
  QMenu menu;
  NavigatorMenuFiller::fill(menu, first);
  ASSERT_NE(actionNamed(menu, "blocked"), nullptr);
  EXPECT_FALSE(actionNamed(menu, "blocked")->isEnabled());
  EXPECT_EQ(actionNamed(menu, "blocked")->text(), QStringLiteral("blocked text"));
  ASSERT_NE(actionNamed(menu, "vault"), nullptr);
  EXPECT_TRUE(actionNamed(menu, "vault")->isChecked());
  actionNamed(menu, "a")->trigger();
  actionNamed(menu, "vault")->trigger();
  EXPECT_EQ(ran, (QStringList{"a", "vault off"}));

  ran.clear();
  menu.clear();
  NavigatorMenuFiller::fill(menu, {entry("b")});
  actionNamed(menu, "b")->trigger();
  EXPECT_EQ(ran, QStringList{"b"});
}

}  // namespace
