#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "../report_paper_fixture.h"
#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "report/report_store.h"
#include "report/view/report_export.h"
#include "report/view/report_tab_page.h"
#include "support/test_env.h"

namespace {

// A store whose every build gives `report`.
std::unique_ptr<ReportStore> storeGiving(const ReportSnapshot& report) {
  auto store = std::make_unique<ReportStore>(ReportInputs{});
  store->build = [report](const ReportStore::BuildInputs&) { return report; };
  return store;
}

}  // namespace

TEST(ReportExportTexts, ActiveFiltersAreListedInOrder) {
  ReportFilters filters;
  EXPECT_FALSE(ReportExport::hasActiveFilters(filters));
  filters.showUnscoped = false;
  filters.preset = ReportRangePreset::last7;
  EXPECT_FALSE(ReportExport::hasActiveFilters(filters)) << "the range and showUnscoped never count";
  filters.search = "parser";
  filters.group = GroupFilter::ungrouped();
  filters.onlyWithWork = true;
  EXPECT_EQ(ReportExport::filtersText(filters, {}, false), QString::fromUtf8("\"parser\" · No group · Only with work"));
  filters.group = GroupFilter::group("g1");
  filters.project = "/home/u/secret-client/app";
  const QList<GroupTag> groups{{"g1", "Backend", std::nullopt}};
  EXPECT_EQ(ReportExport::filtersText(filters, groups, false),
            QString::fromUtf8("\"parser\" · Backend · /home/u/secret-client/app · Only with work"));
  EXPECT_EQ(ReportExport::filtersText(filters, groups, true), QString::fromUtf8("Backend · app · Only with work"))
      << "anonymised: no search text, the project's last component";
}

TEST(ReportTabPageTest, ShowsTheEmptyStatesAndEnablesExportWithSessions) {
  auto never = storeGiving(ReportSnapshot());
  ReportTabPage empty(never.get(), nullptr);
  empty.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return !never->isLoading(); }));
  EXPECT_EQ(empty.state(), "neverRecorded");
  EXPECT_FALSE(empty.exportButton()->isEnabled());

  ReportSnapshot recorded;
  recorded.observedSince = reportpaper::kDayOne;
  auto none = storeGiving(recorded);
  ReportTabPage range(none.get(), nullptr);
  range.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return none->snapshot().observedSince.has_value(); }));
  EXPECT_EQ(range.state(), "emptyRange");
  EXPECT_FALSE(range.exportButton()->isEnabled());

  ReportSnapshot onlyOutside = recorded;
  onlyOutside.outOfScope = {reportpaper::outside(1)};
  auto outside = storeGiving(onlyOutside);
  ReportTabPage sections(outside.get(), nullptr);
  sections.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return sections.exportButton()->isEnabled(); }));
  EXPECT_EQ(sections.state(), "report");
}

// Exported into a folder that cannot be written, the alert shows and nothing is left there.
TEST(ReportTabPageTest, AFailedExportShowsTheAlertAndLeavesNoFile) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a read-only folder needs root";
  auto store = storeGiving(reportpaper::snapshot({.days = 1, .sessions = 3}));
  ReportTabPage page(store.get(), nullptr);
  page.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return page.exportButton()->isEnabled(); }));
  QTemporaryDir dir;
  ASSERT_EQ(QProcess::execute("mount", {"-t", "tmpfs", "-o", "ro,size=64k", "tmpfs", dir.path()}), 0);
  QString proposed;
  page.exporter()->chooser = [&](const QString& name) -> std::optional<QString> {
    proposed = name;
    return dir.filePath("report.pdf");
  };
  page.exportButton()->click();
  const bool alerted = testenv::waitUntil([&] { return page.errorAlert() != nullptr; });
  const QStringList left = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
  QProcess::execute("umount", {dir.path()});
  ASSERT_TRUE(alerted);
  EXPECT_TRUE(proposed.startsWith("ambrel-report-")) << proposed.toStdString();
  auto* alert = qobject_cast<ConfirmationSheet*>(page.errorAlert());
  ASSERT_NE(alert, nullptr) << "the app's sheet, not a plain message box";
  EXPECT_EQ(alert->text(), localized("Report PDF Error Title"));
  EXPECT_EQ(alert->informativeText(), page.exporter()->error().value_or(""));
  EXPECT_TRUE(left.isEmpty());
  EXPECT_FALSE(page.progressStrip()->isVisible());
  QTest::keyClick(alert, Qt::Key_Escape);
  ASSERT_TRUE(testenv::waitUntil([&] { return !page.exporter()->error(); })) << "closing the alert clears the failure";
}
