#include "overlay/cockpit/cockpit_overlay_controller.h"

#include <QCoreApplication>
#include <QFileDialog>

CockpitOverlayController::CockpitOverlayController(QObject* parent) : QObject(parent) {
  store_.pickFolder = &CockpitOverlayController::chooseFolder;
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { store_.terminateAll(); });
}

std::optional<QString> CockpitOverlayController::chooseFolder(const QString& prompt) {
  QFileDialog dialog;
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, prompt);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList picked = dialog.selectedFiles();
  if (picked.isEmpty()) return std::nullopt;
  return picked.first();
}
