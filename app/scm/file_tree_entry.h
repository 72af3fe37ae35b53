// One item of a listed folder.
#pragma once

#include <QString>

struct FileTreeEntry {
  QString path;  // the folder joined with the name
  QString name;  // decoded with NativeName
  bool isDirectory = false;  // a folder, or a symbolic link to one
  bool operator==(const FileTreeEntry&) const = default;
};
