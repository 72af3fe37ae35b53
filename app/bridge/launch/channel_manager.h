// The app's side of channel sessions outside the cockpit: starts one in a folder by running the
// launcher in a new terminal window (through a private launch script), remembers the last five
// folders under "channel.recentDirs", installs the ambrel-claude command and checks that it points
// at this build's ferrule, and finds the terminal application that hosts the current channel
// session. `sessionName` is the current channel target's name, read when asked.
//
// Main thread only. The installer and the walk up the process tree run on the manager's own
// worker thread; their results come back on the main thread, and not at all once the manager is
// gone.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

#include "bridge/channel_session.h"
#include "usage/serial_worker.h"

class ChannelManager : public QObject {
  Q_OBJECT
 public:
  enum class Status { unknown, offline, connected, suspended };

  using Answer = std::function<void(const std::optional<QString>& folder)>;
  // Asks the user for one folder, starting in `startFolder` (empty: anywhere); answers once.
  using FolderChooser = std::function<void(const QString& startFolder, Answer answer)>;
  // Starts the script in a terminal window in the folder; false when no terminal could be started.
  using TerminalRunner = std::function<bool(const QString& script, const QString& folder)>;
  using WindowOwners = std::function<QHash<qint32, QString>()>;

  struct Seams {
    FolderChooser chooseFolder;    // none: the chooser is never shown
    TerminalRunner runTerminal;    // none: TerminalLauncher::runScript
    WindowOwners windowOwners;     // none: X11WindowOwners::byPid
    QString helperPath;            // empty: ferrule in AgentLaunch::helpersFolder()
    QStringList cliFolders;        // empty: defaultCliFolders()
  };

  static inline const QString kRecentDirsKey = QStringLiteral("channel.recentDirs");
  static constexpr int kRecentLimit = 5;
  static constexpr std::chrono::milliseconds kInstallTimeout{30000};

  explicit ChannelManager(Seams seams = {}, QObject* parent = nullptr);
  ~ChannelManager() override;

  Status status() const { return status_; }
  bool shellPromptRisk() const { return false; }
  const QList<ChannelSession>& sessions() const { return sessions_; }
  bool cliInstalled() const { return cliInstalled_; }
  const QStringList& recentDirs() const { return recentDirs_; }
  // The current target's name when it is a channel session; empty otherwise.
  QString sessionName() const;
  QString helperPath() const;

  void launchSessionChoosingFolder();
  // False when nothing was started (the folder is missing, the script or the terminal failed);
  // the user has then been told by a toast.
  bool launchSession(const QString& folder);
  // Runs "ferrule install-cli" off the main thread, then the installation check; `done` after it.
  void installCLI(std::function<void()> done = {});
  // The terminal application hosting the current channel target; nothing for none, a cockpit
  // card, or no window-owning ancestor. `done` runs on the main thread, never before this returns.
  void terminalAppPid(std::function<void(std::optional<qint32>)> done);

  // ~/.local/bin, /opt/homebrew/bin, /usr/local/bin.
  static QStringList defaultCliFolders();
  // Whether an "ambrel-claude" link in one of `folders` resolves to the helper's real path.
  static bool isInstalled(const QString& helperPath, const QStringList& folders);
  static QString rawValue(Status status);
  static std::optional<Status> statusFromRaw(const QString& raw);
  // `folder` at the front of `recent` without its other copies, at most five.
  static QStringList withRecent(const QStringList& recent, const QString& folder);

 Q_SIGNALS:
  void cliInstalledChanged();
  void recentDirsChanged();

 private:
  void refreshCLIInstalled();
  void rememberRecent(const QString& folder);
  void setCliInstalled(bool installed);

  Seams seams_;
  Status status_ = Status::unknown;
  QList<ChannelSession> sessions_;
  bool cliInstalled_ = false;
  QStringList recentDirs_;
  SerialWorker worker_;
};
