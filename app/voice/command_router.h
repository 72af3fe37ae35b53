// Decides what becomes of one spoken utterance: it goes to the agent through `sendToChannel`, or
// it is one of a few closed commands whose confirmation goes to `onResult`. Utterances come from
// the wake word (source "voz", beginning with the agent word) and from gesture dictation (source
// "gesto", sent as they are). Main thread only; holds no state between utterances.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CommandRouter {
 public:
  struct ClosedCommand {
    // Complete commands as they read after normalisation ("parar a camera").
    QStringList phrases;
    // Performs the command; returns the confirmation to show and speak.
    std::function<QString()> run;
  };

  // Language code ("pt", "en") to its commands, in matching order.
  QHash<QString, QList<ClosedCommand>> closedCommands;
  std::function<QString()> currentLanguage = [] { return QStringLiteral("pt"); };
  std::function<void(const QString&)> sendToChannel = [](const QString&) {};
  std::function<void(const QString&)> onResult = [](const QString&) {};

  void route(const QString& text, const QString& source);

 private:
  void sendToChannelIfAny(const QString& text, const QString& kind);
};
