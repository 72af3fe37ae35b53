// Times VaultSyncPassword::check, the judgement the own-passphrase screen makes on every change of
// either field: the median over many rounds on a 64-character input, against one grapheme pass
// (QTextBoundaryFinder) over the same text in the same run, then at the field's 32,767-character
// cap, where a paste can put it.
//   bench_sync_gateway_sheets [rounds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextBoundaryFinder>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

#include "vault/sync/vault_sync_password.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

// The median time of `work` in microseconds over `rounds` runs.
double medianMicros(int rounds, const std::function<void()>& work) {
  std::vector<double> times;
  times.reserve(rounds);
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer clock;
    clock.start();
    work();
    times.push_back(double(clock.nsecsElapsed()) / 1000.0);
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[rounds / 2];
}

int graphemeCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  while (finder.toNextBoundary() != -1) ++count;
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 2000;
  // A mixed passphrase: letters, digits, a space, an accented letter and an emoji.
  const QString piece = QString::fromUtf8("Tr0ub4dor & c\u00e9u 🙂 ");
  QString text64;
  while (text64.size() < 64) text64 += piece;
  text64.truncate(64);
  int sink = 0;
  const double check = medianMicros(rounds, [&] { sink += VaultSyncPassword::check(text64, text64).aceitavel(); });
  const double pass = medianMicros(rounds, [&] { sink += graphemeCount(text64); });
  QString cap;
  while (cap.size() < 32767) cap += piece;
  cap.truncate(32767);
  const double capped = medianMicros(std::max(3, rounds / 100), [&] { sink += VaultSyncPassword::check(cap, cap).aceitavel(); });
  out() << "check, 64 characters: median " << QString::number(check, 'f', 1) << " us (limit 50 us)\n";
  out() << "one grapheme pass, same text: median " << QString::number(pass, 'f', 1) << " us; ratio "
        << QString::number(check / std::max(pass, 0.001), 'f', 1) << "x (limit 10x)\n";
  out() << "check, 32,767 characters: median " << QString::number(capped / 1000.0, 'f', 2) << " ms (limit 5 ms)\n";
  out() << "(" << sink % 2 << ")\n";
  return 0;
}
