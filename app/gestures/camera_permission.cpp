#include "gestures/camera_permission.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/toaster.h"
#include "kit/dock_presence.h"
#include "kit/localization_manager.h"

namespace {

struct AccessWaiter {
  QPointer<QObject> context;
  std::function<void(bool)> done;
};

// The pre-prompt while it is open, and everyone waiting for its answer.
QPointer<QMessageBox>& openPrompt() {
  static QPointer<QMessageBox> prompt;
  return prompt;
}
QList<AccessWaiter>& promptWaiters() {
  static QList<AccessWaiter> waiters;
  return waiters;
}

QStringList videoNodes() {
  const QDir folder(CameraPermission::deviceFolder());
  QStringList nodes;
  for (const QString& name : folder.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name))
    nodes.append(folder.filePath(name));
  return nodes;
}

// Whether this user is refused the node: open() fails for a lack of permission.
bool refusesUser(const QString& node) {
  const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM;
}

bool consentStored() { return QSettings().value(CameraPermission::kConsentKey).toString() == CameraPermission::kConsentGranted; }

void answerWaiters(bool granted) {
  const QList<AccessWaiter> waiters = std::exchange(promptWaiters(), {});
  for (const AccessWaiter& waiter : waiters)
    if (waiter.context && waiter.done) waiter.done(granted);
}

void promptFinished(QMessageBox* box, QAbstractButton* continueButton) {
  const bool chose = box->clickedButton() == continueButton;
  if (chose) QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
  const bool granted = chose && CameraPermission::authorizationStatus() == CameraAuthorization::authorized;
  DockPresence::release(DockPresence::Holder::cameraPrompt);
  answerWaiters(granted);
}

void openPrePrompt() {
  DockPresence::acquire(DockPresence::Holder::cameraPrompt);
  auto* box = new QMessageBox(QMessageBox::Information, localized(QStringLiteral("Ambrel Needs Camera")),
                              localized(QStringLiteral("Ambrel Needs Camera")));
  box->setObjectName(QStringLiteral("cameraPrompt"));
  box->setInformativeText(localized(QStringLiteral("Camera Alert Info")));
  QPushButton* continueButton = box->addButton(localized(QStringLiteral("Continue")), QMessageBox::AcceptRole);
  box->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
  box->setDefaultButton(continueButton);
  box->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(box, &QMessageBox::finished, box, [box, continueButton] { promptFinished(box, continueButton); });
  openPrompt() = box;
  // open(), not exec(): a nested event loop would keep the runtime's tick running inside it.
  box->open();
  box->raise();
  box->activateWindow();
}

}  // namespace

namespace CameraPermission {

QString deviceFolder() {
  const QString overridden = qEnvironmentVariable("AMBREL_VIDEO_DEVICE_DIR");
  return overridden.isEmpty() ? QStringLiteral("/dev") : overridden;
}

CameraAuthorization authorizationStatus() {
  const QStringList nodes = videoNodes();
  if (!nodes.isEmpty() && std::all_of(nodes.begin(), nodes.end(), refusesUser)) return CameraAuthorization::denied;
  return consentStored() ? CameraAuthorization::authorized : CameraAuthorization::notDetermined;
}

QString statusLabel(CameraAuthorization status) {
  switch (status) {
    case CameraAuthorization::notDetermined: return localized(QStringLiteral("Not Yet Requested"));
    case CameraAuthorization::restricted: return localized(QStringLiteral("Restricted"));
    case CameraAuthorization::denied: return localized(QStringLiteral("Denied"));
    case CameraAuthorization::authorized: return localized(QStringLiteral("Granted"));
  }
  return localized(QStringLiteral("Unknown"));
}

void requestAccess(QObject* context, std::function<void(bool granted)> done) {
  switch (authorizationStatus()) {
    case CameraAuthorization::authorized:
      if (done) done(true);
      return;
    case CameraAuthorization::notDetermined:
      break;
    default:
      if (done) done(false);
      return;
  }
  promptWaiters().append(AccessWaiter{context, std::move(done)});
  if (openPrompt()) return;
  // Without a widget application (a command-line tool) there is no one to ask.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    answerWaiters(false);
    return;
  }
  openPrePrompt();
}

void openPrivacySettings() {
  const QStringList nodes = videoNodes();
  const QString node = nodes.isEmpty() ? deviceFolder() + QStringLiteral("/video0") : nodes.first();
  QString owningGroup = QStringLiteral("video");
  struct stat info {};
  if (::stat(QFile::encodeName(node).constData(), &info) == 0)
    if (const struct group* entry = ::getgrgid(info.st_gid)) owningGroup = QString::fromLocal8Bit(entry->gr_name);
  Toaster::shared().show(localizedFormat(QStringLiteral("Camera Access Hint"), {node, owningGroup}),
                         Toaster::Style::info);
}

}  // namespace CameraPermission
