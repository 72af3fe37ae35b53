#include "support/app_process.h"

#include <QDir>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace overlaytest {

bool AppProcess::start(const DesktopSession& desktop, const QProcessEnvironment& extra, const QString& pathFirst) {
  QProcessEnvironment env = desktop.environment();
  env.insert(extra);
  env.insert(QStringLiteral("HOME"), QDir::homePath());
  env.remove(QStringLiteral("AMBREL_TEST_HOST"));
  if (!pathFirst.isEmpty())
    env.insert(QStringLiteral("PATH"), pathFirst + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(env);
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(testenv::binary(QStringLiteral("ambrel")), {});
  return process_->waitForStarted(30000);
}

void AppProcess::stop() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->terminate();
  if (!process_->waitForFinished(10000)) process_->kill();
  process_->waitForFinished(5000);
}

}  // namespace overlaytest
