#include "shell/actions/outside_terminal_notices.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "decisions/pending_decision.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

OutsideTerminalNotices::OutsideTerminalNotices(Seams seams, QObject* parent) : QObject(parent), seams_(std::move(seams)) {}

void OutsideTerminalNotices::withTerminal(std::function<void(std::optional<qint32>)> then) {
  const QPointer<OutsideTerminalNotices> self(this);
  // A task of its own: the caller (a menu, a hook answer) is done before the lookup starts.
  QTimer::singleShot(0, this, [self, then = std::move(then)] {
    if (!self || !self->seams_.terminalAppPid) return then(std::nullopt);
    self->seams_.terminalAppPid([self, then](std::optional<qint32> pid) {
      if (self) then(pid);
    });
  });
}

bool OutsideTerminalNotices::isFrontmost(qint32 pid) const {
  const std::optional<qint32> front = seams_.frontmostPid ? seams_.frontmostPid() : std::nullopt;
  return front && *front == pid;
}

QString OutsideTerminalNotices::finishedLabel(const QString& sessionName) {
  const QString agent = QStringLiteral("Claude Code");
  return sessionName.isEmpty() ? agent : agent + QStringLiteral(" (") + sessionName + u')';
}

QString OutsideTerminalNotices::pendingText(const PendingDecision& decision) {
  const QString folder = QFileInfo(QDir::cleanPath(decision.cwd)).fileName();
  const QString folderText = folder.isEmpty() ? QString() : localizedFormat(QStringLiteral("In Folder"), {folder});
  const QString kind = localized(decision.kind == PendingDecision::Kind::question ? QStringLiteral("Has a question")
                                                                                 : QStringLiteral("Requests permission"));
  return localizedFormat(QStringLiteral("Claude Pending Click"), {kind, folderText});
}

void OutsideTerminalNotices::notifyCCStopped() {
  withTerminal([this](std::optional<qint32> pid) {
    if (!pid || isFrontmost(*pid)) return;
    const QString name = seams_.sessionName ? seams_.sessionName() : QString();
    Toaster::shared().show(localizedFormat(QStringLiteral("CC Finished Click"), {finishedLabel(name)}),
                           Toaster::Style::success, kNoticeSeconds, [self = QPointer(this)] {
                             if (self) self->showClaudeTerminal();
                           });
  });
}

void OutsideTerminalNotices::showClaudeTerminal() {
  withTerminal([this](std::optional<qint32> pid) {
    if (pid && seams_.activate && seams_.activate(*pid)) return;
    Toaster::shared().show(localized(QStringLiteral("Claude Session Not Found")), Toaster::Style::error);
  });
}

void OutsideTerminalNotices::notifyReleasedUnseen(const PendingDecision& decision) {
  const QString text = pendingText(decision);
  withTerminal([this, text](std::optional<qint32> pid) {
    // An unknown terminal never counts as looked at: the notice shows.
    if (pid && isFrontmost(*pid)) return;
    Toaster::shared().show(text, Toaster::Style::info, kNoticeSeconds, [self = QPointer(this)] {
      if (self) self->showClaudeTerminal();
    });
  });
}
