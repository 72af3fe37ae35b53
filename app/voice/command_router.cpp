#include "voice/command_router.h"

#include "kit/debug_log.h"
#include "kit/text/graphemes.h"
#include "voice/wake_word_listener.h"

void CommandRouter::route(const QString& text, const QString& source) {
  const QStringList raw = WakeWordListener::rawWords(text);
  QStringList words;
  words.reserve(raw.size());
  for (const QString& word : raw) words.append(WakeWordListener::normalize(word));
  // A word without letters or digits keeps its place, so two of them still join to a space.
  if (words.join(QLatin1Char(' ')).isEmpty()) return;
  if (source == QLatin1String("gesto")) {
    sendToChannel(text);
    DebugLog::event(QStringLiteral("route_gesture"), {{QStringLiteral("chars"), QString::number(Graphemes::count(text))}});
    return;
  }
  const QString& agentWord = words.first();
  const QString rawRest = raw.mid(1).join(QLatin1Char(' '));
  if (WakeWordListener::isClaudeTrigger(agentWord)) {
    sendToChannelIfAny(rawRest, QStringLiteral("claude"));
    return;
  }
  const QString rest = words.mid(1).join(QLatin1Char(' '));
  for (const ClosedCommand& command : closedCommands.value(currentLanguage())) {
    if (!command.phrases.contains(rest)) continue;
    const QString confirmation = command.run ? command.run() : QString();
    DebugLog::event(QStringLiteral("route_closed_command"), {{QStringLiteral("lang"), currentLanguage()},
                                                             {QStringLiteral("phrase"), rest},
                                                             {QStringLiteral("confirm"), confirmation}});
    onResult(confirmation);
    return;
  }
  sendToChannelIfAny(rawRest, QStringLiteral("code"));
}

void CommandRouter::sendToChannelIfAny(const QString& text, const QString& kind) {
  if (Graphemes::count(text) > 1) {
    sendToChannel(text);
    DebugLog::event(QStringLiteral("→ canal (") + kind + QLatin1Char(')'),
                    {{QStringLiteral("chars"), QString::number(Graphemes::count(text))}});
    return;
  }
  DebugLog::event(QStringLiteral("route_nothing_to_send"), {{QStringLiteral("kind"), kind}});
}
