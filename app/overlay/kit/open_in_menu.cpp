#include "overlay/kit/open_in_menu.h"

#include "support/kit/folder_openers.h"
#include "support/kit/localization_manager.h"

OpenInMenu::OpenInMenu(const QString& path, QWidget* parent)
    : QMenu(localized(QStringLiteral("Open In Menu")), parent), path_(path) {
  connect(this, &QMenu::aboutToShow, this, &OpenInMenu::rebuild);
  rebuild();
}

void OpenInMenu::rebuild() {
  clear();
  FolderOpeners::fillMenu(*this, FolderOpeners::apps(path_), path_, true);
}
