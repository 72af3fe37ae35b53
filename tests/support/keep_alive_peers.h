// Keep-alive clients of a server's public page from other addresses (keep_alive_peers.py): from
// each source address, `perSource` connections each sending "GET /" every `interval`, as
// browsers on other machines of the network would. Header-only.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <chrono>

#include "support/test_env.h"

class KeepAlivePeers {
 public:
  KeepAlivePeers(const QString& host, quint16 port, const QStringList& sources, int perSource,
                 std::chrono::seconds interval) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   QStringList{testenv::source(QStringLiteral("tests/support/keep_alive_peers.py")), host,
                               QString::number(port), QString::number(perSource), QString::number(interval.count())} +
                       sources);
  }
  ~KeepAlivePeers() { stop(); }
  KeepAlivePeers(const KeepAlivePeers&) = delete;
  KeepAlivePeers& operator=(const KeepAlivePeers&) = delete;

  // Whether every connection had its first answer within the deadline.
  bool held(std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    if (!testenv::waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, deadline))
      return false;
    return process_.readLine().trimmed() == "held";
  }
  // Ends the peers; their requests answered 200 and the others, or {-1, -1} without their count.
  std::pair<int, int> stop() {
    if (stopped_) return counts_;
    stopped_ = true;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(5000);
    static const QRegularExpression line(QStringLiteral("answered (\\d+) failed (\\d+)"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(process_.readAllStandardOutput()));
    if (match.hasMatch()) counts_ = {match.captured(1).toInt(), match.captured(2).toInt()};
    return counts_;
  }

 private:
  QProcess process_;
  bool stopped_ = false;
  std::pair<int, int> counts_{-1, -1};
};
