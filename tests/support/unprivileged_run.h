// Runs one test of the running test program as the unprivileged user nobody, for the cases that
// need a permission to be refused while the tests run as root (who is refused nothing).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <optional>

namespace testenv {

struct UnprivilegedRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
  // The child's gtest reported its test passed.
  bool passed() const { return exitCode == 0 && out.contains("[  PASSED  ] 1 test"); }
};

// Runs `--gtest_filter=<test>` of this program as nobody, with `env` added to this process's
// environment (and /tmp as its temporary folder). Nothing when setpriv is missing or the child
// did not finish in a minute.
inline std::optional<UnprivilegedRun> runAsNobody(const QString& test, const QMap<QString, QString>& env) {
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  if (setpriv.isEmpty()) return std::nullopt;
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (auto it = env.cbegin(); it != env.cend(); ++it) environment.insert(it.key(), it.value());
  environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
  environment.remove(QStringLiteral("HOME"));
  child.setProcessEnvironment(environment);
  child.setWorkingDirectory(QStringLiteral("/"));
  child.start(setpriv, {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                        QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + test});
  if (!child.waitForFinished(60000)) return std::nullopt;
  return UnprivilegedRun{child.exitCode(), child.readAllStandardOutput(), child.readAllStandardError()};
}

}  // namespace testenv
