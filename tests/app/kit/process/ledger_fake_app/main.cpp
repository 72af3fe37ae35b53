// Stands in for an earlier run of the app: starts a card process that grows a small tree, records
// it in the ledger and exits without ending it, as a crashed app would.
//
//   ledger_fake_app <folder>
//
// The card process (a shell) starts a child shell that ignores SIGTERM and has a grandchild (which
// inherits the ignored SIGTERM), and a second child that does not. Their pids are written to
// <folder>/filho, <folder>/neto and <folder>/irmao; the card's own pid is printed.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "kit/process/child_process_ledger.h"

namespace {

const char* const kCardScript =
    "sh -c 'trap \"\" TERM; sleep 300 & echo $! > \"$1/neto\"; wait' sh \"$1\" &\n"
    "echo $! > \"$1/filho\"\n"
    "sleep 300 &\n"
    "echo $! > \"$1/irmao\"\n"
    "wait\n";

bool written(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n');
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const pid_t card = ::fork();
  if (card < 0) return 1;
  if (card == 0) {
    ::execl("/bin/sh", "sh", "-c", kCardScript, "sh", argv[1], static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ChildProcessLedger::registrar(card, QStringLiteral("/bin/sh"), QStringLiteral("Fake card"));
  // A deadline that only bounds a failure: a loaded machine may take long to start the tree.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (written(folder + "/filho") && written(folder + "/neto") && written(folder + "/irmao")) {
      std::printf("%d\n", static_cast<int>(card));
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 1;
}
