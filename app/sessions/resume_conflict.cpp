#include "sessions/resume_conflict.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <csignal>

#include "sessions/session_registry.h"
#include "support/localization_manager.h"

namespace ResumeConflict {
namespace {

constexpr int kPollMs = 100;

bool exists(qint32 pid) { return ::kill(pid, 0) == 0; }

// Checks every 100 ms until the process is gone or the deadline passes.
void poll(qint32 pid, QDeadlineTimer deadline, std::function<void(bool)> done) {
  QTimer::singleShot(kPollMs, qApp, [pid, deadline, done = std::move(done)]() mutable {
    if (!exists(pid)) return done(true);
    if (deadline.hasExpired()) return done(false);
    poll(pid, deadline, std::move(done));
  });
}

QString displayName(const LiveSession& session) {
  if (session.name && !session.name->isEmpty()) return *session.name;
  return QFileInfo(session.cwd).fileName();
}

}  // namespace

std::unique_ptr<QMessageBox> makeAlert(const LiveSession& session) {
  auto alert = std::make_unique<QMessageBox>();
  alert->setIcon(QMessageBox::Warning);
  alert->setTextFormat(Qt::PlainText);
  alert->setText(localized(QStringLiteral("Resume Live Title")));
  alert->setInformativeText(
      localizedFormat(QStringLiteral("Resume Live Text"), {displayName(session), QString::number(session.pid)}));
  QPushButton* fork = alert->addButton(localized(QStringLiteral("Resume Fork Button")), QMessageBox::AcceptRole);
  QPushButton* takeOver =
      alert->addButton(localized(QStringLiteral("Resume Takeover Button")), QMessageBox::DestructiveRole);
  QPushButton* cancel = alert->addButton(localized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
  fork->setObjectName(QStringLiteral("fork"));
  takeOver->setObjectName(QStringLiteral("takeOver"));
  cancel->setObjectName(QStringLiteral("cancel"));
  alert->setDefaultButton(fork);
  alert->setEscapeButton(cancel);
  return alert;
}

Decision decisionOf(const QMessageBox& alert) {
  const QAbstractButton* clicked = alert.clickedButton();
  const QString name = clicked ? clicked->objectName() : QString();
  if (name == QLatin1String("fork")) return Decision::fork;
  if (name == QLatin1String("takeOver")) return Decision::takeOver;
  return Decision::cancel;
}

Decision ask(const LiveSession& session) {
  auto alert = makeAlert(session);
  if (QWidget* window = QApplication::activeWindow()) window->raise();
  alert->raise();
  alert->activateWindow();
  alert->exec();
  return decisionOf(*alert);
}

void terminate(const LiveSession& session, double timeoutSeconds, std::function<void(bool)> done) {
  const qint32 pid = session.pid;
  const auto finish = [&done](bool gone) {
    QTimer::singleShot(0, qApp, [done, gone] { done(gone); });
  };
  if (pid <= 1) return finish(false);
  if (!exists(pid)) return finish(true);
  // The number now belongs to another process: the session's own process is gone.
  if (!SessionRegistry::isSameProcess(pid, session.startedAt)) return finish(true);
  if (::kill(pid, SIGTERM) != 0) return finish(false);
  poll(pid, QDeadlineTimer(static_cast<qint64>(timeoutSeconds * 1000.0)), std::move(done));
}

}  // namespace ResumeConflict
