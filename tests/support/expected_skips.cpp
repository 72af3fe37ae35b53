#include "support/expected_skips.h"

#include <QFile>
#include <QRegularExpression>

namespace testenv {

ExpectedSkips ExpectedSkips::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ExpectedSkips none;
    none.source_ = path;
    none.problems_ << QStringLiteral("%1: cannot be read (%2)").arg(path, file.errorString());
    return none;
  }
  return parse(QString::fromUtf8(file.readAll()), path);
}

ExpectedSkips ExpectedSkips::parse(const QString& text, const QString& source) {
  ExpectedSkips list;
  list.source_ = source;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines.at(i).trimmed();
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) list.addLine(line, i + 1);
  }
  return list;
}

void ExpectedSkips::addLine(const QString& line, int number) {
  const auto problem = [&](const QString& what) { problems_ << QStringLiteral("%1:%2: %3").arg(source_).arg(number).arg(what); };
  const QStringList fields = line.split(QLatin1Char('|'));
  if (fields.size() != 3) return problem(QStringLiteral("expected \"test | condition | reason\""));
  // A test as GoogleTest prints it (parameterised ones with their prefix and index), or a suite.
  static const QRegularExpression testName(QStringLiteral("^[A-Za-z0-9_/]+\\.([A-Za-z0-9_/]+|\\*)$"));
  Entry entry{fields.at(0).trimmed(), {}, fields.at(2).trimmed(), number};
  if (!testName.match(entry.test).hasMatch()) return problem(QStringLiteral("\"%1\" names no test").arg(entry.test));
  if (entry.reason.isEmpty()) return problem(QStringLiteral("no reason is given"));
  for (const Entry& earlier : entries_)
    if (earlier.test == entry.test) return problem(QStringLiteral("%1 is listed on line %2 already").arg(entry.test).arg(earlier.line));
  for (const QString& text : fields.at(1).split(QStringLiteral(" or "))) {
    QString error;
    const auto condition = SkipCondition::parse(text, &error);
    if (!condition) return problem(error);
    entry.conditions << *condition;
  }
  entries_ << entry;
}

const ExpectedSkips::Entry* ExpectedSkips::find(const QString& test) const {
  const QString suite = test.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".*");
  const Entry* match = nullptr;
  for (const Entry& entry : entries_) {
    if (entry.test == test) return &entry;
    if (entry.test == suite) match = &entry;
  }
  return match;
}

QString ExpectedSkips::verdict(const QString& test, const QString& skipMessage) const {
  const QString skipped = QStringLiteral("%1 was skipped: %2\n").arg(test, skipMessage.trimmed());
  if (!problems_.isEmpty())
    return skipped + QStringLiteral("The list of expected skips cannot be used until these lines are fixed:\n  ") +
           problems_.join(QStringLiteral("\n  "));
  const Entry* entry = find(test);
  if (!entry)
    return skipped + QStringLiteral("A skip is not a pass: list it in %1 with the condition under which its "
                                    "skip is expected, or make it run.")
                         .arg(source_);
  QStringList unmet;
  for (const SkipCondition& condition : entry->conditions) {
    const QString why = condition.unmet();
    if (why.isEmpty()) return {};
    unmet << QStringLiteral("\"%1\" does not hold: %2").arg(condition.text(), why);
  }
  return skipped + QStringLiteral("%1:%2 lists it, but here %3.\nMake it run here, or correct its line.")
                       .arg(source_)
                       .arg(entry->line)
                       .arg(unmet.join(QStringLiteral("; ")));
}

}  // namespace testenv
