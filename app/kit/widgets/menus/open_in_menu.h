// "Open In" for a folder: the applications that can open it, found once per process.
#pragma once

#include <QMenu>
#include <QString>

#include "kit/desktop/folder_openers.h"

class OpenInMenu : public QMenu {
  Q_OBJECT
 public:
  explicit OpenInMenu(const QString& path, QWidget* parent = nullptr);
  const QString& path() const { return path_; }
  // Rebuilds the content; also runs each time the menu is about to show.
  void rebuild();

  // The content every "Open In" menu shares: "Open In None" alone when nothing can open the item;
  // else the preferred applications, a separator when both groups exist, and the others in a
  // submenu.
  static void fill(QMenu& menu, const FolderOpeners::Apps& found, const QString& path, bool asFolder);

 private:
  QString path_;
};
