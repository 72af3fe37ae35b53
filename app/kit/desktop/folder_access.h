// Detects a project folder the app cannot read before an agent starts or a project is added
// there, and explains it in one alert at a time with a way out: granting the folder through a
// folder chooser (after which it is tested again). Here a refusal is a real permission error
// (EACCES) or a missing path; there is no per-application consent and no privacy settings page
// to open, so the alert offers only the grant and Close. The alert and the chooser are widgets the
// shell installs (kit/widgets/folder_access_dialogs.h). Main thread only, apart from `problem`.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace FolderAccess {

struct Dialogs {
  // The modal alert for `path` and `reason`; true when the user chose to grant the folder.
  std::function<bool(const QString& path, const QString& reason)> askToGrant;
  // The modal folder chooser, opened at `path`: the folder picked, or none when it was cancelled.
  std::function<std::optional<QString>(const QString& path)> chooseFolder;
};
// Installed once at start-up. Without them every alert is closed at once and the chooser picks
// nothing.
void setDialogs(Dialogs dialogs);

// Why the folder cannot be listed (the C library's message), or nothing when it can. An empty
// path has no problem. Safe on any thread.
std::optional<QString> problem(const QString& path);

// Shows the alert for `path` and `reason` on the next turn of the main loop and returns at once.
// Dropped (not queued) while another folder alert is up.
void announceDenied(const QString& path, const QString& reason);

// The folder chooser, opened at the folder. True when the user picked the folder itself or one
// of its ancestors (symbolic links resolved) and the folder is now readable.
bool requestAccess(const QString& path);

// True while a folder alert, with its follow-up, is on screen.
bool alertando();

// Whether choosing `chosen` grants `target`: the same folder or an ancestor, links resolved.
bool grantCovers(const QString& chosen, const QString& target);

}  // namespace FolderAccess
