// "Open In" for a folder: the applications that can open it, found once per process.
#pragma once

#include <QMenu>

class OpenInMenu : public QMenu {
  Q_OBJECT
 public:
  explicit OpenInMenu(const QString& path, QWidget* parent = nullptr);
  const QString& path() const { return path_; }
  // Rebuilds the content; also runs each time the menu is about to show.
  void rebuild();

 private:
  QString path_;
};
