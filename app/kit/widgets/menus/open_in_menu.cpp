#include "kit/widgets/menus/open_in_menu.h"

#include <QAction>

#include "kit/localization_manager.h"

OpenInMenu::OpenInMenu(const QString& path, QWidget* parent)
    : QMenu(localized(QStringLiteral("Open In Menu")), parent), path_(path) {
  connect(this, &QMenu::aboutToShow, this, &OpenInMenu::rebuild);
  rebuild();
}

void OpenInMenu::rebuild() {
  clear();
  fill(*this, FolderOpeners::apps(path_), path_, true);
}

void OpenInMenu::fill(QMenu& menu, const FolderOpeners::Apps& found, const QString& path, bool asFolder) {
  using FolderOpeners::App;
  if (found.topo.empty() && found.outros.empty()) {
    QAction* none = menu.addAction(localized(QStringLiteral("Open In None")));
    none->setEnabled(false);
    return;
  }
  auto addButton = [&](QMenu& into, const App& app) {
    // Application names come from installed files: shown as plain text (a QAction never
    // interprets markup, and '&' is doubled so it is not taken as a mnemonic).
    QAction* action = into.addAction(app.icon(), QString(app.name).replace(u'&', QStringLiteral("&&")));
    QObject::connect(action, &QAction::triggered, [path, app, asFolder] { FolderOpeners::open(path, app, asFolder); });
  };
  for (const App& app : found.topo) addButton(menu, app);
  if (!found.topo.empty() && !found.outros.empty()) menu.addSeparator();
  if (!found.outros.empty()) {
    QMenu* others = menu.addMenu(localized(QStringLiteral("Open In Others")));
    for (const App& app : found.outros) addButton(*others, app);
  }
}
