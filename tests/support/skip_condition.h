// One condition of tests/expected-skips.txt: the circumstance under which a test's skip is
// expected, checked for real in the process where the skip happened.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace testenv {

class SkipCondition {
 public:
  // "name argument…", e.g. "probe-child AMBREL_FOLDER_PROBE"; nothing (and `error` says why)
  // for an unknown name or the wrong number of arguments.
  static std::optional<SkipCondition> parse(const QString& text, QString* error);
  // The names parse() knows, each with what its arguments are and when it holds.
  static QStringList described();

  // Empty when the condition holds here; otherwise why it does not.
  QString unmet() const;
  QString text() const;

 private:
  QString name_;
  QStringList arguments_;
};

}  // namespace testenv
