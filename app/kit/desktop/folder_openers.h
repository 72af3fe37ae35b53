// Finds the installed applications that can open a folder or a file and opens it in one. The
// applications on the preferred list (editors, development environments, terminals) come first
// in the list's order; every other one follows, sorted by name as a file manager sorts
// (case-insensitive, digit runs by value).
#pragma once

#include <QIcon>
#include <QString>
#include <vector>

#include "kit/desktop/desktop_entry.h"

namespace FolderOpeners {

struct App {
  QString url;       // the desktop entry's file: the application's identity
  QString name;
  QString iconName;  // a theme icon name or an absolute image path
  DesktopEntry entry;

  QString id() const { return url; }
  QIcon icon() const;
  bool operator==(const App& other) const {
    return url == other.url && name == other.name && iconName == other.iconName;
  }
};

struct Apps {
  std::vector<App> topo;    // preferred, by priority
  std::vector<App> outros;  // everything else, by name
};

// The preferred desktop-entry ids, most preferred first. Each position lists the ids under
// which one application is installed here (distribution package, Flatpak, Snap); matching is
// exact and case-sensitive.
const std::vector<QStringList>& preferidos();

// The folder menu's applications: found once per process and reused for every later folder.
Apps apps(const QString& folderPath);
// A file's applications, found afresh on every call.
Apps appsForFile(const QString& filePath);
// The search behind both, uncached.
Apps search(const QString& path, bool asFolder);

// Opens the item in the application, fire and forget: a failure shows nothing.
void open(const QString& path, const App& app, bool asFolder = true);

}  // namespace FolderOpeners
