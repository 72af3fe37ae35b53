// Connects the coding agent to the app: makes the agent run the `pawlet` helper (kept beside
// the app's executable) as its permission, question and stop hook, and tells whether it does.
// Installing is pawlet's own work (`pawlet --install`); the connector runs it as a child with a
// deadline on a worker thread, then reads the agent's user settings to see whether the entry is
// there. Lives on the main thread.
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <functional>
#include <optional>

class HookConnector : public QObject {
  Q_OBJECT
 public:
  enum class Assistant { claudeCode, cursor, codex, opencode };
  Q_ENUM(Assistant)

  // Display and refresh order.
  static constexpr std::array<Assistant, 4> allCases{Assistant::claudeCode, Assistant::cursor,
                                                     Assistant::codex, Assistant::opencode};
  // "Claude Code", "Cursor", "Codex", "OpenCode": also the display names.
  static QString textValue(Assistant assistant);
  static std::optional<Assistant> fromText(const QString& text);

  // How long `pawlet --install` may run before it is killed.
  static constexpr std::chrono::milliseconds installTimeout{5000};

  // The helper is <helperDirectory>/pawlet; by default the folder of the app's executable.
  explicit HookConnector(QObject* parent = nullptr);
  explicit HookConnector(const QString& helperDirectory, QObject* parent = nullptr);

  QString helperPath() const { return helperPath_; }
  // The helper's path names an executable file.
  bool helperExists() const;
  // Empty until the first refresh, then one entry per assistant.
  const QMap<Assistant, bool>& connected() const { return connected_; }
  // The agent's user settings file: ~/.claude/settings.json.
  static QString settingsPath();

  // Re-reads whether each assistant is connected.
  void refresh();
  // Tries to connect one assistant. Only Claude Code can be connected, and only when the helper
  // exists; otherwise this refreshes and reports false at once. For Claude Code the install
  // runs on a worker thread; when it ends, `connected` is refreshed here and `done` (if any)
  // and connectFinished report whether the install ended with status 0. A time-out reports
  // false and shows Claude Code as not connected.
  void connect(Assistant assistant, std::function<void(bool ok)> done = {});
  bool isConnecting() const { return runningInstalls_ > 0; }

 Q_SIGNALS:
  void connectedChanged(HookConnector::Assistant assistant, bool connected);
  void connectFinished(HookConnector::Assistant assistant, bool ok);

 private:
  enum class InstallResult { ok, failed, timedOut };

  bool isConnected(Assistant assistant) const;
  void installFinished(InstallResult result, const std::function<void(bool)>& done);
  void finish(Assistant assistant, bool ok, const std::function<void(bool)>& done);
  void setConnected(Assistant assistant, bool value);

  QString helperPath_;
  QMap<Assistant, bool> connected_;
  int runningInstalls_ = 0;
};
