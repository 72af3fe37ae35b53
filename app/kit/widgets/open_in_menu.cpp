#include "kit/widgets/open_in_menu.h"

#include "kit/folder_openers.h"
#include "kit/localization_manager.h"

OpenInMenu::OpenInMenu(const QString& path, QWidget* parent)
    : QMenu(localized(QStringLiteral("Open In Menu")), parent), path_(path) {
  connect(this, &QMenu::aboutToShow, this, &OpenInMenu::rebuild);
  rebuild();
}

void OpenInMenu::rebuild() {
  clear();
  FolderOpeners::fillMenu(*this, FolderOpeners::apps(path_), path_, true);
}
