#include "gestures/camera_permission.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "kit/toaster.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"

namespace {

struct AccessWaiter {
  QPointer<QObject> context;
  std::function<void(bool)> done;
};

CameraPermission::PrePrompt& installedPrePrompt() {
  static CameraPermission::PrePrompt prePrompt;
  return prePrompt;
}

// Whether the pre-prompt is open, and everyone waiting for its answer.
bool& prePromptOpen() {
  static bool open = false;
  return open;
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

void promptFinished(bool chose) {
  if (chose) QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
  const bool granted = chose && CameraPermission::authorizationStatus() == CameraAuthorization::authorized;
  DockPresence::release(DockPresence::Holder::cameraPrompt);
  // Open until the waiters have their answer: the prompt's window goes only after it answered.
  answerWaiters(granted);
  prePromptOpen() = false;
}

void openPrePrompt(const CameraPermission::PrePrompt& prePrompt) {
  DockPresence::acquire(DockPresence::Holder::cameraPrompt);
  prePromptOpen() = true;
  prePrompt([](bool chose) { promptFinished(chose); });
}

}  // namespace

namespace CameraPermission {

void setPrePrompt(PrePrompt prePrompt) { installedPrePrompt() = std::move(prePrompt); }

QString deviceFolder() {
  const QString overridden = qEnvironmentVariable("AMBREL_VIDEO_DEVICE_DIR");
  return overridden.isEmpty() ? QStringLiteral("/dev") : overridden;
}

CameraAuthorization authorizationStatus() {
  const QStringList nodes = videoNodes();
  if (!nodes.isEmpty() && std::all_of(nodes.begin(), nodes.end(), refusesUser)) return CameraAuthorization::denied;
  return consentStored() ? CameraAuthorization::authorized : CameraAuthorization::notDetermined;
}

bool hasDevice() { return !videoNodes().isEmpty(); }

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
  if (prePromptOpen()) return;
  // A copy: the prompt may run anything before it returns, a new installation too.
  const PrePrompt prePrompt = installedPrePrompt();
  if (!prePrompt) {
    answerWaiters(false);
    return;
  }
  openPrePrompt(prePrompt);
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
