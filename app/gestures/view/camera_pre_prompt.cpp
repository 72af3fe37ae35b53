#include "gestures/view/camera_pre_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

#include "gestures/camera_permission.h"
#include "kit/localization_manager.h"

namespace CameraPrePrompt {

void open(std::function<void(bool chose)> answered) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return answered(false);
  // The window title is the app's short name: the message, as long as a sentence, goes in the box,
  // where it wraps, rather than in the frame's title bar, where the window manager cuts it.
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Ambrel"),
                              localized(QStringLiteral("Ambrel Needs Camera")));
  box->setObjectName(QStringLiteral("cameraPrompt"));
  box->setInformativeText(localized(QStringLiteral("Camera Alert Info")));
  QPushButton* continueButton = box->addButton(localized(QStringLiteral("Continue")), QMessageBox::AcceptRole);
  box->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
  box->setDefaultButton(continueButton);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [box, continueButton, answered = std::move(answered)] {
    answered(box->clickedButton() == continueButton);
  });
  // open(), not exec(): a nested event loop would keep the runtime's tick running inside it.
  box->open();
  box->raise();
  box->activateWindow();
}

void install() { CameraPermission::setPrePrompt(&open); }

}  // namespace CameraPrePrompt
