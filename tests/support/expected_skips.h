// The list of tests whose skip is expected (tests/expected-skips.txt), and the verdict on a skip:
// a skip counts only when its test is listed and the listed condition holds where it happened.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "support/skip_condition.h"

namespace testenv {

class ExpectedSkips {
 public:
  struct Entry {
    QString test;  // "Suite.Name" as GoogleTest prints it, or "Suite.*"
    QList<SkipCondition> conditions;  // any one holding is enough
    QString reason;
    int line = 0;
  };

  // The list in this file; a file that cannot be read is one problem.
  static ExpectedSkips read(const QString& path);
  // Lines "test | condition [or condition] | reason"; blank lines and "#" comments are skipped.
  static ExpectedSkips parse(const QString& text, const QString& source);

  const QList<Entry>& entries() const { return entries_; }
  // The lines that could not be read, each "source:line: what is wrong".
  const QStringList& problems() const { return problems_; }
  // The test's own line, else its suite's "Suite.*" line; nothing when unlisted.
  const Entry* find(const QString& test) const;
  // Empty when this skip is expected here; otherwise the message that fails the test.
  QString verdict(const QString& test, const QString& skipMessage) const;

 private:
  void addLine(const QString& line, int number);

  QString source_;
  QList<Entry> entries_;
  QStringList problems_;
};

}  // namespace testenv
