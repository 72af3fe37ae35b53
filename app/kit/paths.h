// Paths of the app: the home and state folders, tilde expansion and shortening, and the one
// rule for comparing folders (symbolic links resolved; two missing folders never compare equal).
#pragma once

#include <QString>
#include <optional>

namespace Paths {

// $HOME, else the password database's home folder.
QString home();
// ~/.ambrel
QString stateDirectory();
// A file in the state folder: stateFile("hook.sock") is ~/.ambrel/hook.sock.
QString stateFile(const QString& name);
// Creates ~/.ambrel (mode 0700) when missing and tightens its mode; false when impossible.
bool ensureStateDirectory();
// Creates a folder and its missing parents, each new one with mode 0700; true when it exists.
bool makePrivateDirectory(const QString& path);

// A leading "~" or "~user" becomes that user's home folder.
QString expandTilde(const QString& path);
// The home folder prefix shown as "~" ("/home/ana/src" -> "~/src"; the home itself -> "~").
QString tildeShortened(const QString& path);

// The part after the last "/", trailing slashes ignored: "/src/api/" gives "api", "/" stays "/"
// and "" stays "" (QFileInfo::fileName() would give "" for a trailing slash).
QString lastPathComponent(const QString& path);

// The canonical path when it exists; else the longest existing prefix resolved and the rest
// kept as written; never a trailing "/".
QString canonical(const QString& path);
// `path` relative to `folder`, both already resolved: "" when they are equal, the rest after
// "folder/" when the path is under it, none otherwise ("/x/repo-b/a" is not inside "/x/repo").
std::optional<QString> relativeInside(const QString& path, const QString& folder);
// Both exist and resolve to the same folder; two missing folders are never the same.
bool sameFolder(const QString& a, const QString& b);

}  // namespace Paths
