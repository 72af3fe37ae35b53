// Peers of a server that a test runs as a Python script of tests/support: it prints "held" (with
// figures after it, for some) once its peers are in place, may report lines while it runs, and
// ends when its input closes, after its last lines. Header-only.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>

#include "support/test_env.h"

class PeerScript {
 public:
  PeerScript(const QString& script, const QStringList& arguments) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"),
                   QStringList{testenv::source(QStringLiteral("tests/support/") + script)} + arguments);
  }
  ~PeerScript() { finish(); }
  PeerScript(const PeerScript&) = delete;
  PeerScript& operator=(const PeerScript&) = delete;

  // Whether it printed "held" within the deadline; the figures after it in `figures`.
  bool held(std::chrono::milliseconds deadline = std::chrono::seconds(60), QString* figures = nullptr) {
    if (!testenv::waitUntil([&] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, deadline))
      return false;
    const QString line = QString::fromUtf8(process_.readLine()).trimmed();
    if (line != QLatin1String("held") && !line.startsWith(QLatin1String("held "))) return false;
    if (figures) *figures = line.mid(5);
    return true;
  }
  // The whole lines it printed since the last look, without waiting.
  QStringList lines() {
    QStringList out;
    while (process_.canReadLine()) out.append(QString::fromUtf8(process_.readLine()).trimmed());
    return out;
  }
  // Closes its input and waits for its end (killed when it does not end); what it printed since
  // the last look.
  QString finish() {
    if (finished_) return {};
    finished_ = true;
    process_.closeWriteChannel();
    if (!process_.waitForFinished(30000)) process_.kill();
    process_.waitForFinished(5000);
    return QString::fromUtf8(process_.readAllStandardOutput());
  }

 private:
  QProcess process_;
  bool finished_ = false;
};
