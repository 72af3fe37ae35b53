#include "kit/widgets/menus/open_file_in_icon_menu.h"

#include <QStyle>

#include "kit/localization_manager.h"
#include "kit/widgets/menus/open_file_in_menu.h"

OpenFileInIconMenu::OpenFileInIconMenu(const QString& path, QWidget* parent)
    : QToolButton(parent), menu_(new OpenFileInMenu(path, this)) {
  QIcon icon = QIcon::fromTheme(QStringLiteral("text-x-generic"));
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileIcon);
  setIcon(icon);
  setIconSize(QSize(10, 10));
  setFixedSize(20, 20);
  setAutoRaise(true);
  setToolTip(localized(QStringLiteral("Source Control Open In Editor")));
  // The cursor is the widget's own: set while hovered, restored on leave or destruction.
  setCursor(Qt::PointingHandCursor);
  setPopupMode(QToolButton::InstantPopup);
  setMenu(menu_);
  setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
}
