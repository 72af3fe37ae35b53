// Strangers that ask for a server's public page and never read the answer (stalled_page_peers.py):
// a round of `perSource` connections from each of `perRound` source addresses, then a new round
// from the next addresses every `interval`, each kept unread until the peers end. Header-only.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "support/peer_script.h"

class StalledPagePeers {
 public:
  StalledPagePeers(const QString& host, quint16 port, const QStringList& sources, int perSource, int perRound,
                   std::chrono::seconds interval)
      : script_(QStringLiteral("stalled_page_peers.py"),
                QStringList{host, QString::number(port), QString::number(perSource), QString::number(perRound),
                            QString::number(interval.count())} +
                    sources) {}

  // Once every connection of the first round had the start of its answer or was closed without
  // one: how many had their answer begun; none past the deadline.
  std::optional<int> held(std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    QString stalled;
    if (!script_.held(deadline, &stalled)) return std::nullopt;
    return stalled.toInt();
  }
  // The rounds sent after the first so far.
  int rounds() {
    for (const QString& line : script_.lines())
      if (line.startsWith(QLatin1String("round "))) rounds_ = line.mid(6).toInt();
    return rounds_;
  }
  void stop() { script_.finish(); }

 private:
  PeerScript script_;
  int rounds_ = 0;
};
