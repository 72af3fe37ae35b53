#include "support/skip_verdict_listener.h"

#include <cstdio>

namespace testenv {

void SkipVerdictListener::OnTestEnd(const testing::TestInfo& info) {
  const testing::TestResult& result = *info.result();
  if (!result.Skipped()) return;
  // The skip's own place and message; a skipped suite reports the test's place and no message.
  const char* file = info.file();
  int line = info.line();
  QString message;
  for (int i = 0; i < result.total_part_count(); ++i) {
    const testing::TestPartResult& part = result.GetTestPartResult(i);
    if (!part.skipped()) continue;
    if (part.file_name()) file = part.file_name(), line = part.line_number();
    message = QString::fromUtf8(part.message());
    break;
  }
  if (!list_) list_ = ExpectedSkips::read(listPath_);
  const QString test = QStringLiteral("%1.%2").arg(QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name()));
  const QString verdict = list_->verdict(test, message);
  if (!verdict.isEmpty()) {
    ADD_FAILURE_AT(file, line) << verdict.toStdString();
    return;
  }
  const ExpectedSkips::Entry* entry = list_->find(test);
  std::printf("Expected skip (%s:%d): %s\n", listPath_.toLocal8Bit().constData(), entry->line,
              entry->reason.toLocal8Bit().constData());
  std::fflush(stdout);
}

}  // namespace testenv
