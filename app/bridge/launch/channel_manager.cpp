#include "bridge/launch/channel_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <array>

#include "bridge/agent_launch.h"
#include "bridge/channel_client.h"
#include "bridge/launch/channel_launch_script.h"
#include "bridge/launch/terminal_host_finder.h"
#include "kit/desktop/terminal_launcher.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/process/child_process.h"
#include "kit/toaster.h"
#include "platform/x11/x11_window_owners.h"

namespace {

constexpr std::array<std::pair<ChannelManager::Status, const char*>, 4> kStatusRaw{
    {{ChannelManager::Status::unknown, "unknown"},
     {ChannelManager::Status::offline, "offline"},
     {ChannelManager::Status::connected, "connected"},
     {ChannelManager::Status::suspended, "suspended"}}};

QStringList storedRecentDirs() {
  return QSettings().value(ChannelManager::kRecentDirsKey).toStringList();
}

void toastError(const QString& text) { Toaster::shared().show(text, Toaster::Style::error); }

}  // namespace

ChannelManager::ChannelManager(Seams seams, QObject* parent)
    : QObject(parent), seams_(std::move(seams)), recentDirs_(storedRecentDirs()),
      worker_(QStringLiteral("channel manager")) {
  if (!seams_.runTerminal) seams_.runTerminal = TerminalLauncher::runScript;
  if (!seams_.windowOwners) seams_.windowOwners = X11WindowOwners::byPid;
  if (seams_.cliFolders.isEmpty()) seams_.cliFolders = defaultCliFolders();
  // A command installed by an earlier run is found at once, so that no view offers to install it
  // again; the check reads three links.
  refreshCLIInstalled();
}

ChannelManager::~ChannelManager() = default;

QString ChannelManager::sessionName() const {
  const std::optional<AgentTarget> target = ChannelClient::target();
  return target && !target->route.isCockpit() ? target->name : QString();
}

QString ChannelManager::helperPath() const {
  return seams_.helperPath.isEmpty() ? AgentLaunch::helpersFolder() + QStringLiteral("/ferrule") : seams_.helperPath;
}

void ChannelManager::launchSessionChoosingFolder() {
  if (!seams_.chooseFolder) return;
  QPointer<ChannelManager> self(this);
  seams_.chooseFolder(recentDirs_.value(0), [self](const std::optional<QString>& folder) {
    if (self && folder && !folder->isEmpty()) self->launchSession(*folder);
  });
}

bool ChannelManager::launchSession(const QString& folder) {
  rememberRecent(folder);
  if (!QFileInfo(folder).isDir()) {
    toastError(localized(QStringLiteral("Folder Not Found")) + u' ' + folder);
    return false;
  }
  const QString text = ChannelLaunchScript::compose(folder, helperPath(), ChannelLaunchScript::localizedTexts(),
                                                    AgentLaunch::permissionArguments(folder));
  const std::optional<QString> script = ChannelLaunchScript::write(text);
  if (!script) return false;
  if (seams_.runTerminal(*script, folder)) return true;
  QFile::remove(*script);
  toastError(localized(QStringLiteral("Channel Terminal Missing")));
  return false;
}

void ChannelManager::installCLI(std::function<void()> done) {
  ChildProcess::Options options;
  options.program = helperPath();
  options.arguments = {QStringLiteral("install-cli")};
  options.timeout = kInstallTimeout;
  options.maxOutputBytes = 4096;
  worker_.run<bool>([options] { return ChildProcess::run(options).ok(); }, this,
                    [this, done = std::move(done)](bool) {
                      refreshCLIInstalled();
                      if (done) done();
                    });
}

void ChannelManager::terminalAppPid(std::function<void(std::optional<qint32>)> done) {
  const std::optional<AgentTarget> target = ChannelClient::target();
  const ChannelSession* session = target ? target->route.channelSession() : nullptr;
  if (!session) {
    QMetaObject::invokeMethod(this, [done = std::move(done)] { done(std::nullopt); }, Qt::QueuedConnection);
    return;
  }
  const qint32 pid = session->pid;
  const QDateTime startedAt = session->startedAt;
  worker_.run<QList<qint32>>([pid, startedAt] { return TerminalHostFinder::ancestors(pid, startedAt); }, this,
                             [this, done = std::move(done)](QList<qint32> parents) {
                               done(TerminalHostFinder::hostAmong(parents, seams_.windowOwners()));
                             });
}

QStringList ChannelManager::defaultCliFolders() {
  return {Paths::home() + QStringLiteral("/.local/bin"), QStringLiteral("/opt/homebrew/bin"),
          QStringLiteral("/usr/local/bin")};
}

bool ChannelManager::isInstalled(const QString& helperPath, const QStringList& folders) {
  const QString helper = QFileInfo(helperPath).canonicalFilePath();
  if (helper.isEmpty()) return false;
  for (const QString& folder : folders) {
    const QFileInfo link(folder + QStringLiteral("/ambrel-claude"));
    if (!link.isSymLink()) continue;
    if (QFileInfo(link.symLinkTarget()).canonicalFilePath() == helper) return true;
  }
  return false;
}

QString ChannelManager::rawValue(Status status) {
  for (const auto& [value, raw] : kStatusRaw)
    if (value == status) return QString::fromLatin1(raw);
  return {};
}

std::optional<ChannelManager::Status> ChannelManager::statusFromRaw(const QString& raw) {
  for (const auto& [value, name] : kStatusRaw)
    if (raw == QLatin1String(name)) return value;
  return std::nullopt;
}

QStringList ChannelManager::withRecent(const QStringList& recent, const QString& folder) {
  QStringList result{folder};
  for (const QString& entry : recent)
    if (entry != folder && result.size() < kRecentLimit) result.append(entry);
  return result;
}

void ChannelManager::refreshCLIInstalled() { setCliInstalled(isInstalled(helperPath(), seams_.cliFolders)); }

void ChannelManager::rememberRecent(const QString& folder) {
  const QStringList updated = withRecent(recentDirs_, folder);
  QSettings().setValue(kRecentDirsKey, updated);
  if (updated == recentDirs_) return;
  recentDirs_ = updated;
  Q_EMIT recentDirsChanged();
}

void ChannelManager::setCliInstalled(bool installed) {
  if (installed == cliInstalled_) return;
  cliInstalled_ = installed;
  Q_EMIT cliInstalledChanged();
}
