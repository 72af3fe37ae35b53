#include "kit/desktop/folder_access.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <utility>

#include "kit/toaster.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

namespace FolderAccess {
namespace {

bool g_alertando = false;

Dialogs& installedFolderDialogs() {
  static Dialogs installed;
  return installed;
}

QString errorText(int error) {
  char buffer[256];
  // The GNU form returns the message, in `buffer` or a static string.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}

void runAlert(const QString& path, const QString& reason) {
  // The app has no Dock icon to raise here; the holder still marks that a prompt needs it in front.
  DockPresence::acquire(DockPresence::Holder::folderPrompt);
  // A copy: the alert's event loop may run anything, a new installation too.
  const auto askToGrant = installedFolderDialogs().askToGrant;
  if (askToGrant && askToGrant(path, reason) && requestAccess(path))
    Toaster::shared().show(localized(QStringLiteral("Folder Granted")), Toaster::Style::success);

  DockPresence::release(DockPresence::Holder::folderPrompt);
  g_alertando = false;
}

}  // namespace

void setDialogs(Dialogs installed) { installedFolderDialogs() = std::move(installed); }

std::optional<QString> problem(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  DIR* dir = opendir(QFile::encodeName(path).constData());
  if (!dir) return errorText(errno);
  closedir(dir);
  return std::nullopt;
}

void announceDenied(const QString& path, const QString& reason) {
  if (g_alertando) return;
  g_alertando = true;
  QTimer::singleShot(0, qApp, [path, reason] { runAlert(path, reason); });
}

bool requestAccess(const QString& path) {
  const auto chooseFolder = installedFolderDialogs().chooseFolder;
  const std::optional<QString> chosen = chooseFolder ? chooseFolder(path) : std::nullopt;
  if (!chosen || chosen->isEmpty() || !grantCovers(*chosen, path)) return false;
  return !problem(path).has_value();
}

bool alertando() { return g_alertando; }

bool grantCovers(const QString& chosen, const QString& target) {
  const QString c = Paths::canonical(chosen);
  const QString t = Paths::canonical(target);
  if (c.isEmpty() || t.isEmpty()) return false;
  if (c == t) return true;
  // The root folder is every folder's ancestor ("/" + "/" would never prefix a path).
  return t.startsWith(c.endsWith(u'/') ? c : c + u'/');
}

}  // namespace FolderAccess
