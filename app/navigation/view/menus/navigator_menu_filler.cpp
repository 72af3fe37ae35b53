#include "navigation/view/menus/navigator_menu_filler.h"

#include <QAction>
#include <QHash>
#include <QMenu>

#include "kit/widgets/menus/open_in_menu.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/menus/menu_places.h"
#include "kit/widgets/menus/menu_section.h"

namespace {

const QString kEntryRunsName = QStringLiteral("navigatorEntryRuns");

// The entries' actions of one menu and its submenus, run through one connection to the top
// menu's triggered() rather than one connection per action. A menu filled again (the row's menu
// button refills its menu at each opening) drops the runs of its earlier actions first.
class EntryRuns : public QObject {
 public:
  explicit EntryRuns(QMenu& menu) : QObject(&menu) {
    setObjectName(kEntryRunsName);
    connect(&menu, &QMenu::triggered, this, [this](QAction* action) {
      const auto run = runs_.constFind(action);
      if (run != runs_.constEnd() && *run) (*run)(action->isChecked());
    });
  }
  void add(QAction* action, std::function<void(bool)> run) { runs_.insert(action, std::move(run)); }

 private:
  QHash<QAction*, std::function<void(bool)>> runs_;
};

void addEntryAction(QMenu& menu, EntryRuns& runs, const NavigatorMenuEntry& entry) {
  QAction* action = menu.addAction(OutsideText::menuText(entry.title));
  action->setObjectName(entry.key);
  if (!entry.enabled) action->setEnabled(false);
  if (entry.kind == NavigatorMenuEntry::Kind::toggle) {
    action->setCheckable(true);
    action->setChecked(entry.checked);
  }
  if (entry.destructive) action->setProperty("destructive", true);
  runs.add(action, entry.run);
}

void fillEntries(QMenu& menu, EntryRuns& runs, const QList<NavigatorMenuEntry>& entries) {
  for (const NavigatorMenuEntry& entry : entries) {
    switch (entry.kind) {
      case NavigatorMenuEntry::Kind::divider:
        menu.addSeparator();
        break;
      case NavigatorMenuEntry::Kind::section:
        MenuSection::add(menu, entry.title)->setObjectName(entry.key);
        fillEntries(menu, runs, entry.children);
        break;
      case NavigatorMenuEntry::Kind::submenu: {
        QMenu* sub = menu.addMenu(OutsideText::menuText(entry.title));
        sub->setObjectName(entry.key);
        sub->menuAction()->setObjectName(entry.key);
        fillEntries(*sub, runs, entry.children);
        break;
      }
      case NavigatorMenuEntry::Kind::openIn: {
        auto* sub = new OpenInMenu(entry.path, &menu);
        sub->setTitle(OutsideText::menuText(entry.title));
        sub->menuAction()->setObjectName(entry.key);
        menu.addMenu(sub);
        break;
      }
      case NavigatorMenuEntry::Kind::action:
      case NavigatorMenuEntry::Kind::toggle:
        addEntryAction(menu, runs, entry);
        break;
    }
  }
}

// The "navigator_menu" event once the menu is on screen: where each entry's centre lies, by its
// key, so that a desktop test can choose one as a person would.
void logNavigatorMenuShown(QMenu& menu) { MenuPlaces::logWhenShown(menu, QStringLiteral("navigator_menu")); }

}  // namespace

void NavigatorMenuFiller::fill(QMenu& menu, const QList<NavigatorMenuEntry>& entries) {
  for (QObject* earlier : menu.findChildren<QObject*>(kEntryRunsName, Qt::FindDirectChildrenOnly)) delete earlier;
  fillEntries(menu, *new EntryRuns(menu), entries);
  logNavigatorMenuShown(menu);
}

void NavigatorMenuFiller::logShown(QMenu& menu) { logNavigatorMenuShown(menu); }
