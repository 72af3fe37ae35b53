#include "kit/widgets/menus/open_file_in_menu.h"

#include "kit/desktop/folder_openers.h"
#include "kit/widgets/menus/open_in_menu.h"
#include "kit/localization_manager.h"

OpenFileInMenu::OpenFileInMenu(const QString& path, QWidget* parent)
    : QMenu(localized(QStringLiteral("Source Control Open In Editor")), parent), path_(path) {
  connect(this, &QMenu::aboutToShow, this, &OpenFileInMenu::rebuild);
  rebuild();
}

void OpenFileInMenu::rebuild() {
  clear();
  OpenInMenu::fill(*this, FolderOpeners::appsForFile(path_), path_, false);
}
