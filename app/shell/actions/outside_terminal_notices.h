// The notices about an agent that runs in an outside terminal application (an ambrel-claude
// session): "CC Finished Click" when the current channel target's turn ends, "Claude Pending Click"
// when a decision was answered unseen, and bringing that terminal to the front (their click, and the
// radial menu's "Show"). A notice is skipped while that terminal is the frontmost application.
//
// Main thread only. Each action is a task of its own: the terminal's process is looked up off the
// main thread and the answer arrives later; nothing happens once this object is gone.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

struct PendingDecision;

class OutsideTerminalNotices : public QObject {
  Q_OBJECT
 public:
  using PidAnswer = std::function<void(std::optional<qint32>)>;
  struct Seams {
    // The terminal application hosting the current channel target (none: a cockpit card or none).
    std::function<void(PidAnswer)> terminalAppPid;
    std::function<std::optional<qint32>()> frontmostPid;  // none counts as not frontmost
    std::function<bool(qint32 pid)> activate;             // false: the process owns no window
    std::function<QString()> sessionName;
  };

  static constexpr double kNoticeSeconds = 8;

  explicit OutsideTerminalNotices(Seams seams, QObject* parent = nullptr);

  // The finish notice of the current channel target, unless it has no terminal or that is in front.
  void notifyCCStopped();
  // That terminal comes forward, or "Claude Session Not Found".
  void showClaudeTerminal();
  // The notice of a request answered at once because the prompt is off.
  void notifyReleasedUnseen(const PendingDecision& decision);

  // "Claude Code", or "Claude Code (name)".
  static QString finishedLabel(const QString& sessionName);
  // "Claude Pending Click" with the kind and the folder of `cwd` (none for the root folder).
  static QString pendingText(const PendingDecision& decision);

 private:
  // `then` with the terminal's pid on the main thread, while this object lives.
  void withTerminal(std::function<void(std::optional<qint32>)> then);
  bool isFrontmost(qint32 pid) const;

  Seams seams_;
};
