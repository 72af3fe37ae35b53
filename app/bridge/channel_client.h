// Carries text from the app into one agent session: pushed to a channel session's loopback
// endpoint, typed through a launcher's inject socket, or typed into a cockpit card's terminal. It
// also answers which session is the current target. Its hooks are process-wide, set and read on
// the main thread: the shell installs the cockpit's two (shell/app_hooks.cpp, once the cockpit
// store exists), tests replace them through the same setters, and the cockpit store writes
// `focusedCwd`.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "bridge/agent_target.h"
#include "bridge/channel_session.h"

class ChannelClient {
 public:
  using ResultCallback = std::function<void(bool ok)>;

  using CockpitTargets = std::function<QList<AgentTarget>()>;
  using CockpitType = std::function<bool(const QUuid& card, const QString& text)>;
  using ChannelSessions = std::function<QList<ChannelSession>()>;

  // Written by the cockpit store on every assignment of its active terminal. Main thread only.
  static inline std::optional<QString> focusedCwd;

  // The cockpit's running agent cards, and raw typing into one card (true when typed). Until they
  // are installed, and for an empty function: no cards, and nothing typed.
  static void setCockpitSeams(CockpitTargets targets, CockpitType type);
  // The live channel sessions; the live registry until replaced, and for an empty function.
  static void setChannelSessions(ChannelSessions sessions);
  static QList<AgentTarget> cockpitTargets();
  static bool cockpitType(const QUuid& card, const QString& text);
  static QList<ChannelSession> channelSessions();

  // The user default naming the folder the current target should be in.
  static inline const QString kPinnedCwd = QStringLiteral("channel.pinnedCwd");
  // Milliseconds after a typed text before the return that submits it.
  static constexpr int kConfirmDelayMs = 600;
  static constexpr int kPushTimeoutMs = 2500;

  // The current target: picked from the cockpit targets and the channel sessions by the pinned
  // folder and the focused card's folder.
  static std::optional<AgentTarget> target();
  // The token in ~/.ambrel/channel.token, trimmed; none when unreadable or empty.
  static std::optional<QString> currentToken();

  // A channel session: the HTTP push with its own token; a record without one sends nothing, since
  // the current token belongs to whichever ferrule started last. A cockpit card: typed at once,
  // `onResult` called before this returns, and on success a return 0.6 s later.
  static void push(const QString& text, const AgentTarget& target, ResultCallback onResult);
  // POST /push on 127.0.0.1:port with the token; success is a 2xx answer within 2.5 s. Without a
  // token nothing is sent. The result comes on the main thread, never before this returns.
  static void push(const QString& text, qint64 port, const std::optional<QString>& token, ResultCallback onResult);

  // Types `text` (and a carriage return when `enter`) as keys: through the session's inject socket
  // for a channel session (false without one), into the card's terminal for a cockpit card. With
  // `confirm`, a lone carriage return follows 0.6 s later. True when the keys were delivered.
  static bool injectKeys(const QString& text, const AgentTarget& target, bool confirm, bool enter);
  // Through an inject socket: one connection carrying the text's bytes unchanged, within a 1 s
  // deadline while the main thread keeps serving; the confirming return goes on a second
  // connection from a worker thread.
  static bool injectKeys(const QString& text, const QString& socketPath, bool confirm, bool enter);
};
