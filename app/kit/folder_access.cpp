#include "kit/folder_access.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <dirent.h>

#include "kit/toaster.h"
#include "kit/dock_presence.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

namespace FolderAccess {
namespace {

bool g_alertando = false;

QString errorText(int error) {
  char buffer[256];
  // The GNU form returns the message, in `buffer` or a static string.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return QString::fromLocal8Bit(text);
}

void runAlert(const QString& path, const QString& reason) {
  // The app has no Dock icon to raise here; the holder still marks that a prompt needs it in front.
  DockPresence::acquire(DockPresence::Holder::folderPrompt);

  QMessageBox box(QMessageBox::Warning, localized(QStringLiteral("Folder Denied Title")),
                  localized(QStringLiteral("Folder Denied Title")));
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(localizedFormat(QStringLiteral("Folder Denied Info"), {path, reason}));
  // The path and the reason are outside text: every label of the alert shows plain text.
  for (QLabel* label : box.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
  QPushButton* grant = box.addButton(localized(QStringLiteral("Folder Denied Grant")), QMessageBox::AcceptRole);
  box.addButton(localized(QStringLiteral("Close")), QMessageBox::RejectRole);
  box.setDefaultButton(grant);
  box.setObjectName(QStringLiteral("folderDeniedAlert"));
  box.exec();

  if (box.clickedButton() == grant && requestAccess(path))
    Toaster::shared().show(localized(QStringLiteral("Folder Granted")), Toaster::Style::success);

  DockPresence::release(DockPresence::Holder::folderPrompt);
  g_alertando = false;
}

}  // namespace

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
  QFileDialog dialog(nullptr, localizedFormat(QStringLiteral("Folder Grant Panel Message"), {path}));
  dialog.setObjectName(QStringLiteral("folderGrantPanel"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setDirectory(path);
  dialog.setLabelText(QFileDialog::Accept, localized(QStringLiteral("Folder Grant Panel Prompt")));
  if (dialog.exec() != QDialog::Accepted) return false;
  const QString chosen = dialog.selectedFiles().value(0);
  if (chosen.isEmpty() || !grantCovers(chosen, path)) return false;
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
