// "Open in Editor" for a file: the applications that can open it, searched each time it shows.
#pragma once

#include <QMenu>

class OpenFileInMenu : public QMenu {
  Q_OBJECT
 public:
  explicit OpenFileInMenu(const QString& path, QWidget* parent = nullptr);
  const QString& path() const { return path_; }
  void rebuild();

 private:
  QString path_;
};
