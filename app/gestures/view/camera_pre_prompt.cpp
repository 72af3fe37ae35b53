#include "gestures/view/camera_pre_prompt.h"

#include <QApplication>
#include <QPushButton>
#include <utility>

#include "gestures/camera_permission.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"

namespace CameraPrePrompt {

void open(std::function<void(bool chose)> answered) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return answered(false);
  auto* box = new ConfirmationSheet();
  box->setObjectName(QStringLiteral("cameraPrompt"));
  box->setText(localized(QStringLiteral("Ambrel Needs Camera")));
  // The window title is the app's short name: the message, as long as a sentence, goes in the
  // sheet, where it wraps, rather than in the frame's title bar, where the window manager cuts it.
  box->setWindowTitle(QStringLiteral("Ambrel"));
  box->setInformativeText(localized(QStringLiteral("Camera Alert Info")));
  QPushButton* continueButton = box->addButton(localized(QStringLiteral("Continue")), ConfirmationSheet::Role::accept);
  box->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  box->setDefaultButton(continueButton);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QDialog::finished, box, [box, continueButton, answered = std::move(answered)] {
    answered(box->clickedButton() == continueButton);
  });
  // open(), not exec(): a nested event loop would keep the runtime's tick running inside it.
  box->open();
  box->raise();
  box->activateWindow();
}

void install() { CameraPermission::setPrePrompt(&open); }

}  // namespace CameraPrePrompt
