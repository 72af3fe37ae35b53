// The cost recorder's two passes: 200,000 generated turns over three months into an empty folder,
// then a pass with one new turn; beside them, one plain write() per month file of the same bytes,
// the floor any appender pays. Targets: the first pass under 1 s, the second under 5 ms.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <fcntl.h>
#include <unistd.h>

#include "tendrel/tendrel_recorder.h"

namespace {

QList<UsageTurn> generatedTurns(int count, const QDateTime& start, qint64 spanMs) {
  QList<UsageTurn> turns;
  turns.reserve(count);
  for (int i = 0; i < count; ++i) {
    UsageTurn turn;
    turn.setAt(start.addMSecs(spanMs * i / count));
    turn.model = QStringLiteral("claude-opus-4-5-20251101");
    turn.projectPath = QStringLiteral("/work/project-%1").arg(i % 17);
    turn.sessionId = QStringLiteral("session-%1").arg(i % 311);
    turn.output = 50 + i % 700;
    turn.cacheRead = 10000 + i % 50000;
    turn.cacheWrite5m = i % 3000;
    turn.tokens = turn.output + turn.cacheRead + turn.cacheWrite5m + 120;
    turn.cost = 0.0001 * (i % 997);
    turn.identity = MessageIdentity::fromText(QStringLiteral("req_%1|msg_%1").arg(i));
    turns.append(turn);
  }
  return turns;
}

double plainWrites(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QElapsedTimer clock;
  qint64 spent = 0;
  for (const QString& name : QDir(from).entryList({QStringLiteral("*.jsonl")}, QDir::Files)) {
    QFile source(from + QLatin1Char('/') + name);
    if (!source.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = source.readAll();
    clock.start();
    const int fd = ::open(QFile::encodeName(to + QLatin1Char('/') + name).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
      if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0) spent = -1;
      ::close(fd);
    }
    spent += clock.nsecsElapsed();
  }
  return double(spent) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTemporaryDir root;
  const QString folder = root.filePath(QStringLiteral("tendrel"));
  const QDateTime start(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
  const qint64 span = qint64(89) * 24 * 3600 * 1000;  // January to March
  const QList<UsageTurn> turns = generatedTurns(200000, start, span);

  TendrelRecorder recorder(folder);
  recorder.saveMarker({start.addMSecs(-1), {}});
  QElapsedTimer clock;
  clock.start();
  const int first = recorder.record(turns);
  const double firstMs = double(clock.nsecsElapsed()) / 1e6;

  QList<UsageTurn> again = turns.mid(turns.size() - 1000);
  UsageTurn next = again.last();
  next.setAt(next.at().addSecs(5));
  next.identity = MessageIdentity::fromText(QStringLiteral("req_new|msg_new"));
  again.append(next);
  clock.start();
  const int second = recorder.record(again);
  const double secondMs = double(clock.nsecsElapsed()) / 1e6;

  const double floorMs = plainWrites(folder, root.filePath(QStringLiteral("plain")));
  out << "first pass: " << first << " turns in " << firstMs << " ms (target 1000 ms)\n";
  out << "second pass: " << second << " turn in " << secondMs << " ms (target 5 ms)\n";
  out << "one write() per month file of the same bytes: " << floorMs << " ms\n";
  return first == turns.size() && second == 1 ? 0 : 1;
}
