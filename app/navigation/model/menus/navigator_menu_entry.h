// One entry of a navigator context menu as a plain value: an action, a divider, a titled section,
// a submenu, a toggle, or the "Open In" submenu of a folder. The menus of the session, project
// and worktree rows are lists of these, built from the stores' state at each opening and turned
// into a QMenu by the view; tests read them as tables. Values only; no widget, any thread.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct NavigatorMenuEntry {
  enum class Kind { action, divider, section, submenu, toggle, openIn };

  Kind kind = Kind::action;
  // The entry's identity: its text's localisation key, or a team's or vault's id.
  QString key;
  // The text shown (already localised).
  QString title;
  QString path;  // the folder of an "Open In" entry
  bool enabled = true;
  bool destructive = false;
  bool checked = false;  // toggles
  QList<NavigatorMenuEntry> children;  // sections and submenus
  // Runs when chosen; a toggle is handed its new state.
  std::function<void(bool on)> run;

  static NavigatorMenuEntry action(const QString& key, const QString& title, std::function<void()> run) {
    NavigatorMenuEntry entry;
    entry.key = key;
    entry.title = title;
    entry.run = [run = std::move(run)](bool) { if (run) run(); };
    return entry;
  }
  static NavigatorMenuEntry divider() {
    NavigatorMenuEntry entry;
    entry.kind = Kind::divider;
    return entry;
  }
  static NavigatorMenuEntry group(Kind kind, const QString& key, const QString& title,
                                  QList<NavigatorMenuEntry> children) {
    NavigatorMenuEntry entry;
    entry.kind = kind;
    entry.key = key;
    entry.title = title;
    entry.children = std::move(children);
    return entry;
  }
};
