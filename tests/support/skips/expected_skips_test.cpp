// The list of expected skips: how its lines read, which line a test finds, the conditions as this
// process sees them, and the verdicts with their messages. What ctest makes of those verdicts is
// the ExpectedSkips.CtestVerdicts entry (tests.cmake).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "support/expected_skips.h"
#include "support/skip_condition.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"

using testenv::ExpectedSkips;
using testenv::SkipCondition;

namespace {

QStringList conditionTexts(const ExpectedSkips::Entry& entry) {
  QStringList texts;
  for (const SkipCondition& condition : entry.conditions) texts << condition.text();
  return texts;
}

// Holds when unmet() is empty; `why` is then its explanation otherwise.
bool holds(const QString& text, QString* why = nullptr) {
  QString error;
  const auto condition = SkipCondition::parse(text, &error);
  EXPECT_TRUE(condition) << error.toStdString();
  if (!condition) return false;
  const QString unmet = condition->unmet();
  if (why) *why = unmet;
  return unmet.isEmpty();
}

TEST(ExpectedSkipsList, LinesReadAsTestConditionsAndReason) {
  struct Case {
    const char* line;
    const char* test;        // nullptr: the line is a problem
    QStringList conditions;  // or the text the problem contains
    const char* reason;
  };
  const Case cases[] = {
      {"A.B | not-root | root opens anything", "A.B", {"not-root"}, "root opens anything"},
      {"In/P.Case/0|probe-child  AMBREL_X|why", "In/P.Case/0", {"probe-child AMBREL_X"}, "why"},
      {"A.* | not-root or no-unprivileged-user | why", "A.*", {"not-root", "no-unprivileged-user"}, "why"},
      {"A.B | per-zone-entry America/Sao_Paulo Asia/Tokyo | why", "A.B",
       {"per-zone-entry America/Sao_Paulo Asia/Tokyo"}, "why"},
      {"A.B | not-root", nullptr, {"expected \"test | condition | reason\""}, nullptr},
      {"A.B | not-root | why | more", nullptr, {"expected \"test | condition | reason\""}, nullptr},
      {"A.B | frobnicate | why", nullptr, {"unknown condition \"frobnicate\"", "probe-child VARIABLE: holds when"}, nullptr},
      {"A.B | probe-child | why", nullptr, {"probe-child takes VARIABLE"}, nullptr},
      {"A.B | missing xcompmgr | why", nullptr, {"missing takes TOOL PACKAGE"}, nullptr},
      {"A.B | not-root now | why", nullptr, {"not-root takes no argument"}, nullptr},
      {"A.B | not-root or | why", nullptr, {"no condition"}, nullptr},
      {"A | not-root | why", nullptr, {"\"A\" names no test"}, nullptr},
      {"A.B* | not-root | why", nullptr, {"\"A.B*\" names no test"}, nullptr},
      {"A.B | not-root |  ", nullptr, {"no reason is given"}, nullptr},
  };
  for (const Case& c : cases) {
    const ExpectedSkips list = ExpectedSkips::parse(QString::fromUtf8(c.line), QStringLiteral("list"));
    if (c.test) {
      ASSERT_EQ(list.entries().size(), 1) << c.line << list.problems().join('\n').toStdString();
      EXPECT_TRUE(list.problems().isEmpty()) << c.line;
      EXPECT_EQ(list.entries().first().test, c.test) << c.line;
      EXPECT_EQ(conditionTexts(list.entries().first()), c.conditions) << c.line;
      EXPECT_EQ(list.entries().first().reason, c.reason) << c.line;
    } else {
      EXPECT_TRUE(list.entries().isEmpty()) << c.line;
      ASSERT_EQ(list.problems().size(), 1) << c.line;
      EXPECT_TRUE(list.problems().first().startsWith("list:1: ")) << list.problems().first().toStdString();
      for (const QString& part : c.conditions)
        EXPECT_TRUE(list.problems().first().contains(part)) << list.problems().first().toStdString() << " lacks " << part.toStdString();
    }
  }
}

TEST(ExpectedSkipsList, CommentsAndBlankLinesCountInTheLineNumbersAndATestIsListedOnce) {
  const ExpectedSkips list = ExpectedSkips::parse(QStringLiteral("# expected skips\n\n"
                                                                 "  A.B | not-root | first\n"
                                                                 "# again:\n"
                                                                 "A.B | probe-child X | second\n"),
                                                  QStringLiteral("list"));
  ASSERT_EQ(list.entries().size(), 1);
  EXPECT_EQ(list.entries().first().line, 3);
  EXPECT_EQ(list.entries().first().reason, "first");
  EXPECT_EQ(list.problems(), QStringList{"list:5: A.B is listed on line 3 already"});
}

TEST(ExpectedSkipsList, ATestFindsItsOwnLineBeforeItsSuitesLine) {
  const ExpectedSkips list = ExpectedSkips::parse(QStringLiteral("S.* | not-root | suite\n"
                                                                 "S.Own | not-root | own\n"
                                                                 "In/P.Case/0 | not-root | first instance\n"
                                                                 "In/Q.* | not-root | every instance\n"),
                                                  QStringLiteral("list"));
  const struct {
    const char* test;
    const char* reason;  // nullptr: unlisted
  } cases[] = {
      {"S.Own", "own"},          {"S.Other", "suite"},   {"In/P.Case/0", "first instance"},
      {"In/P.Case/1", nullptr},  {"In/Q.Case/7", "every instance"}, {"SS.Own", nullptr},
      {"T.Own", nullptr},
  };
  for (const auto& c : cases) {
    const ExpectedSkips::Entry* entry = list.find(QString::fromUtf8(c.test));
    if (!c.reason) {
      EXPECT_EQ(entry, nullptr) << c.test;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.test;
    EXPECT_EQ(entry->reason, c.reason) << c.test;
  }
}

TEST(SkipConditionHere, EnvironmentAndFilesDecide) {
  const QString home = testenv::home();
  ASSERT_TRUE(testenv::writeFile(home + "/installed/node_modules/.package-lock.json", "{}"));
  qputenv("AMBREL_SKIP_TEST_PARENT", "1");
  qunsetenv("AMBREL_SKIP_TEST_ABSENT");
  qputenv("TZ", "Asia/Tokyo");
  const bool withEngine = QFileInfo::exists(testenv::binary("../lib/ambrel/ambrel-monitor-engine.so"));
  const struct {
    QString condition;
    bool holds;
    const char* why;  // what unmet() says when it does not hold
  } cases[] = {
      {"probe-child AMBREL_SKIP_TEST_ABSENT", true, ""},
      {"probe-child AMBREL_SKIP_TEST_PARENT", false, "AMBREL_SKIP_TEST_PARENT is set"},
      {"per-zone-entry America/Sao_Paulo", true, ""},
      {"per-zone-entry America/Sao_Paulo Asia/Tokyo", false, "TZ is Asia/Tokyo"},
      {"npm-not-installed " + home + "/never-installed", true, ""},
      {"npm-not-installed " + home + "/installed", false, "npm installed"},
      {"missing ambrel-no-such-tool ambrel-no-such-package", true, ""},
      {"missing ambrel-no-such-tool xcompmgr", false, "xcompmgr is in scripts/packages.txt"},
      {"missing sh ambrel-no-such-package", false, "sh is installed"},
      {"not-root", ::geteuid() != 0, ::geteuid() != 0 ? "" : "runs as root"},
      {"built-without-webengine", !withEngine, withEngine ? "this build has the monitor engine" : ""},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_EQ(holds(c.condition, &why), c.holds) << c.condition.toStdString() << ": " << why.toStdString();
    EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << c.condition.toStdString() << ": " << why.toStdString();
  }
  qunsetenv("AMBREL_SKIP_TEST_PARENT");
  qunsetenv("TZ");
}

// Whether uid 65534 can run this program is answered by running it, so the answer agrees with
// what the tests that run a probe as nobody meet.
TEST(SkipConditionHere, NoUnprivilegedUserAgreesWithARunAsNobody) {
  if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
    EXPECT_TRUE(holds(QStringLiteral("no-unprivileged-user")));
    return;
  }
  const auto run = testenv::runAsNobody(QStringLiteral("ExpectedSkipsList.CommentsAndBlankLinesCountInTheLineNumbersAndATestIsListedOnce"), {});
  const bool nobodyRuns = run && run->passed();
  QString why;
  EXPECT_EQ(holds(QStringLiteral("no-unprivileged-user"), &why), !nobodyRuns)
      << why.toStdString() << (run ? run->err.right(500).toStdString() : std::string(" (no run)"));
}

TEST(ExpectedSkipsVerdict, OnlyAListedSkipWhoseConditionHoldsPasses) {
  qunsetenv("AMBREL_SKIP_TEST_ABSENT");
  qputenv("AMBREL_SKIP_TEST_PARENT", "1");
  const ExpectedSkips list = ExpectedSkips::parse(QStringLiteral("Probe.Child | probe-child AMBREL_SKIP_TEST_ABSENT | alone\n"
                                                                 "Probe.Started | probe-child AMBREL_SKIP_TEST_PARENT | alone\n"
                                                                 "Probe.Either | probe-child AMBREL_SKIP_TEST_PARENT or "
                                                                 "probe-child AMBREL_SKIP_TEST_ABSENT | alone\n"),
                                                  QStringLiteral("skips.txt"));
  EXPECT_EQ(list.verdict("Probe.Child", "run by its parent"), "");
  EXPECT_EQ(list.verdict("Probe.Either", "run by its parent"), "");
  const QString unlisted = list.verdict("Desktop.Window", "Xvfb did not start\n");
  EXPECT_EQ(unlisted, "Desktop.Window was skipped: Xvfb did not start\n"
                      "A skip is not a pass: list it in skips.txt with the condition under which its skip is expected, "
                      "or make it run.");
  const QString unmet = list.verdict("Probe.Started", "run by its parent");
  EXPECT_EQ(unmet, "Probe.Started was skipped: run by its parent\n"
                   "skips.txt:2 lists it, but here \"probe-child AMBREL_SKIP_TEST_PARENT\" does not hold: "
                   "AMBREL_SKIP_TEST_PARENT is set, so its parent test started it and it should have run.\n"
                   "Make it run here, or correct its line.");
  qunsetenv("AMBREL_SKIP_TEST_PARENT");
}

TEST(ExpectedSkipsVerdict, AListWithAProblemPassesNoSkip) {
  const ExpectedSkips broken = ExpectedSkips::parse(QStringLiteral("Probe.Child | probe-child AMBREL_SKIP_TEST_ABSENT | alone\n"
                                                                   "Probe.Other | probe_child X | typo\n"),
                                                    QStringLiteral("skips.txt"));
  const QString verdict = broken.verdict("Probe.Child", "alone");
  EXPECT_TRUE(verdict.startsWith("Probe.Child was skipped: alone\n")) << verdict.toStdString();
  EXPECT_TRUE(verdict.contains("skips.txt:2: unknown condition \"probe_child\"")) << verdict.toStdString();
  const ExpectedSkips missing = ExpectedSkips::read(testenv::home() + "/no-such-list.txt");
  EXPECT_TRUE(missing.verdict("Probe.Child", "alone").contains("no-such-list.txt: cannot be read")) << missing.problems().join('\n').toStdString();
}

TEST(ExpectedSkipsList, TheProjectsListReadsWhole) {
  const ExpectedSkips list = ExpectedSkips::read(testenv::source(QStringLiteral("tests/expected-skips.txt")));
  EXPECT_TRUE(list.problems().isEmpty()) << list.problems().join('\n').toStdString();
  EXPECT_FALSE(list.entries().isEmpty());
}

}  // namespace
