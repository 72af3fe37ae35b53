// The icon-only form of "Open in Editor" for hover actions: a borderless 20 x 20 button with a
// document icon, a tooltip and the pointing-hand cursor, whose menu is an OpenFileInMenu.
#pragma once

#include <QToolButton>

class OpenFileInMenu;

class OpenFileInIconMenu : public QToolButton {
  Q_OBJECT
 public:
  explicit OpenFileInIconMenu(const QString& path, QWidget* parent = nullptr);
  OpenFileInMenu* fileMenu() const { return menu_; }

 private:
  OpenFileInMenu* menu_;
};
