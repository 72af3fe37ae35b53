#include "decisions/hook_connector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>

#include "kit/bounded_file.h"
#include "kit/process/child_process.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/text/shell_words.h"

namespace {

// The command runs exactly the helper: its path as written, or the same path shell-quoted
// (the agent runs hook commands through a shell), with no arguments.
bool commandRunsHelper(const QString& command, const QString& helperPath) {
  if (command == helperPath) return true;
  const auto words = ShellWords::split(command);
  return words && words->size() == 1 && words->first() == helperPath;
}

bool settingsHoldHelper(const QByteArray& text, const QString& helperPath) {
  const QJsonDocument document = QJsonDocument::fromJson(text);
  if (!document.isObject()) return false;
  const QJsonValue requests =
      document.object().value(QStringLiteral("hooks")).toObject().value(QStringLiteral("PermissionRequest"));
  if (!requests.isArray()) return false;
  for (const QJsonValue& group : requests.toArray()) {
    for (const QJsonValue& hook : group.toObject().value(QStringLiteral("hooks")).toArray()) {
      const QJsonValue command = hook.toObject().value(QStringLiteral("command"));
      if (command.isString() && commandRunsHelper(command.toString(), helperPath)) return true;
    }
  }
  return false;
}

}  // namespace

QString HookConnector::textValue(Assistant assistant) {
  switch (assistant) {
    case Assistant::claudeCode: return QStringLiteral("Claude Code");
    case Assistant::cursor: return QStringLiteral("Cursor");
    case Assistant::codex: return QStringLiteral("Codex");
    case Assistant::opencode: return QStringLiteral("OpenCode");
  }
  return {};
}

std::optional<HookConnector::Assistant> HookConnector::fromText(const QString& text) {
  for (Assistant assistant : allCases)
    if (textValue(assistant) == text) return assistant;
  return std::nullopt;
}

HookConnector::HookConnector(QObject* parent)
    : HookConnector(QCoreApplication::applicationDirPath(), parent) {}

HookConnector::HookConnector(const QString& helperDirectory, QObject* parent)
    : QObject(parent), helperPath_(QDir(helperDirectory).absoluteFilePath(QStringLiteral("pawlet"))) {}

QString HookConnector::settingsPath() { return Paths::home() + QStringLiteral("/.claude/settings.json"); }

bool HookConnector::helperExists() const {
  const QFileInfo info(helperPath_);
  return info.isFile() && info.isExecutable();
}

bool HookConnector::isConnected(Assistant assistant) const {
  if (assistant != Assistant::claudeCode) return false;
  const std::optional<QByteArray> settings = BoundedFile::read(settingsPath(), BoundedFile::kStoreFileLimit);
  if (!settings) return false;
  return settingsHoldHelper(*settings, helperPath_);
}

void HookConnector::refresh() {
  for (Assistant assistant : allCases) setConnected(assistant, isConnected(assistant));
}

void HookConnector::setConnected(Assistant assistant, bool value) {
  const auto it = connected_.constFind(assistant);
  if (it != connected_.constEnd() && *it == value) return;
  connected_.insert(assistant, value);
  Q_EMIT connectedChanged(assistant, value);
}

void HookConnector::connect(Assistant assistant, std::function<void(bool ok)> done) {
  if (assistant != Assistant::claudeCode || !helperExists()) {
    refresh();
    finish(assistant, false, done);
    return;
  }
  ++runningInstalls_;
  QPointer<HookConnector> self(this);
  const QString helper = helperPath_;
  QThreadPool::globalInstance()->start([self, helper, done = std::move(done)] {
    ChildProcess::Options options;
    options.program = helper;
    options.arguments = {QStringLiteral("--install")};
    options.timeout = installTimeout;
    const ChildProcess::Result run = ChildProcess::run(options);
    const InstallResult result = run.outcome == ChildProcess::Outcome::timedOut ? InstallResult::timedOut
                                 : run.ok()                                      ? InstallResult::ok
                                                                                 : InstallResult::failed;
    // Back on the main thread; a connector destroyed meanwhile is left alone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, result, done] {
          if (self) self->installFinished(result, done);
        },
        Qt::QueuedConnection);
  });
}

void HookConnector::installFinished(InstallResult result, const std::function<void(bool)>& done) {
  --runningInstalls_;
  const bool ok = result == InstallResult::ok;
  DebugLog::event(QStringLiteral("hook_connect"),
                  {{QStringLiteral("assistant"), textValue(Assistant::claudeCode)},
                   {QStringLiteral("ok"), ok ? QStringLiteral("true") : QStringLiteral("false")},
                   {QStringLiteral("helper"), helperPath_},
                   {QStringLiteral("timed_out"), result == InstallResult::timedOut ? QStringLiteral("true")
                                                                                   : QStringLiteral("false")}});
  refresh();
  if (result == InstallResult::timedOut) setConnected(Assistant::claudeCode, false);
  finish(Assistant::claudeCode, ok, done);
}

void HookConnector::finish(Assistant assistant, bool ok, const std::function<void(bool)>& done) {
  if (done) done(ok);
  Q_EMIT connectFinished(assistant, ok);
}
