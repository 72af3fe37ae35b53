// Keep-alive clients of a server's public page from other addresses (keep_alive_peers.py): from
// each source address, `perSource` connections each sending "GET /" every `interval`, as
// browsers on other machines of the network would. Header-only.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <chrono>

#include "support/peer_script.h"

class KeepAlivePeers {
 public:
  KeepAlivePeers(const QString& host, quint16 port, const QStringList& sources, int perSource,
                 std::chrono::seconds interval)
      : script_(QStringLiteral("keep_alive_peers.py"),
                QStringList{host, QString::number(port), QString::number(perSource), QString::number(interval.count())} +
                    sources) {}

  // Whether every connection had its first answer within the deadline.
  bool held(std::chrono::milliseconds deadline = std::chrono::seconds(60)) { return script_.held(deadline); }
  // Ends the peers; their requests answered 200 and the others, or {-1, -1} without their count.
  std::pair<int, int> stop() {
    if (stopped_) return counts_;
    stopped_ = true;
    static const QRegularExpression line(QStringLiteral("answered (\\d+) failed (\\d+)"));
    const QRegularExpressionMatch match = line.match(script_.finish());
    if (match.hasMatch()) counts_ = {match.captured(1).toInt(), match.captured(2).toInt()};
    return counts_;
  }

 private:
  PeerScript script_;
  bool stopped_ = false;
  std::pair<int, int> counts_{-1, -1};
};
