// The Report tab's sections over the real store with a held builder: which members show, the
// tables' rows and tooltips, the custom range and project decisions, the dark scheme and the
// time-box sheet over a real preferences file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QToolTip>

#include "../report_paper_fixture.h"
#include "../unpriced_week.h"
#include "kit/appearance.h"
#include "kit/duration_format.h"
#include "kit/widgets/fitting_label.h"
#include "report/pdf/report_page_view.h"
#include "report/report_page_builder.h"
#include "report/report_prefs.h"
#include "report/report_prefs_file.h"
#include "report/report_store.h"
#include "report/report_texts.h"
#include "report/view/report_export.h"
#include "report/view/report_figure_card.h"
#include "report/view/report_filter_bar.h"
#include "report/view/report_sections_view.h"
#include "report/view/report_session_table.h"
#include "report/view/report_share_tables.h"
#include "report/view/report_tab_page.h"
#include "report/view/report_timebox_sheet.h"
#include "report/view/report_timeline_bar_view.h"
#include "report/view/report_view_style.h"
#include "usage/dashboard/usage_volume_tiles.h"
#include "support/test_env.h"

namespace {

using reportpaper::kDayOne;

// The real store; every build gives `report`.
std::unique_ptr<ReportStore> heldStore(const ReportSnapshot& report) {
  auto store = std::make_unique<ReportStore>(ReportInputs{});
  store->build = [report](const ReportStore::BuildInputs&) { return report; };
  return store;
}

struct ShownPage {
  std::unique_ptr<ReportStore> store;
  std::unique_ptr<ReportTabPage> page;
};

ShownPage showReport(const ReportSnapshot& report) {
  ShownPage shown{heldStore(report), nullptr};
  shown.page = std::make_unique<ReportTabPage>(shown.store.get(), nullptr);
  shown.page->resize(1100, 800);
  shown.page->show();
  ReportTabPage* page = shown.page.get();
  EXPECT_TRUE(testenv::waitUntil([page] { return page->sections()->buildCount() >= 2; }));
  return shown;
}

ReportSnapshot fullReport() {
  ReportSnapshot s = reportpaper::snapshot({.days = 2, .models = 2, .groups = 2, .sessions = 4, .outOfScope = 1, .insights = true});
  s.totals.quotaCeilingHits = 1;
  s.rows[0].decisions = 2;
  s.rows[0].decisionTime = 95;
  return s;
}

TEST(ReportSectionsView, ShowsTheMembersInOrderEachBuiltOnce) {
  ShownPage shown = showReport(fullReport());
  ReportSectionsView* sections = shown.page->sections();
  EXPECT_EQ(sections->members(), (QStringList{"kpis", "timelineSection", "windowDeadTimeSection", "insightsSection",
                                              "modelsSection", "groupsSection", "sessionsSection", "outOfScopeSection",
                                              "honestyFooter"}));
  for (const QString& name : sections->members()) EXPECT_NE(sections->member(name), nullptr) << name.toStdString();
  EXPECT_EQ(sections->findChildren<ReportTimelineBarView*>().size(), 2);
  EXPECT_EQ(sections->findChildren<ReportFigureCard*>().size(), 8 + 3 + 4) << "overview, dead time and four findings";
  auto* agentWork = sections->findChild<ReportFigureCard*>("Report KPI Agent Work");
  ASSERT_NE(agentWork, nullptr);
  ASSERT_NE(agentWork->caption(), nullptr) << "3.6 h over 2 h of wall clock";
  EXPECT_TRUE(agentWork->caption()->text().contains("1.80"));
  EXPECT_EQ(sections->findChild<ReportFigureCard*>("Report KPI Cost")->value()->text(), "$12");
  EXPECT_EQ(sections->findChild<QWidget*>("planAdviceCard"), nullptr) << "no advice";

  // The empty states show no section.
  ReportSnapshot recorded;
  recorded.observedSince = kDayOne;
  ShownPage empty = showReport(recorded);
  EXPECT_EQ(empty.page->state(), "emptyRange");
  EXPECT_TRUE(empty.page->sections()->members().isEmpty());
  EXPECT_TRUE(empty.page->filterBar()->isVisible());
  EXPECT_FALSE(empty.page->exportButton()->isEnabled());
}

// Over a week with a model the price table does not know, the overview's cost is what is priced,
// with the usage panel's words for what was left out, and the unpriced model reads "—" in both
// cost columns.
TEST(ReportSectionsView, TheCostShowsWhatIsPricedAndSaysWhatWasLeftOut) {
  const unpricedweek::Week week = unpricedweek::week();
  ShownPage shown = showReport(week.report);
  ReportSectionsView* sections = shown.page->sections();
  EXPECT_EQ(sections->findChild<ReportFigureCard*>("Report KPI Cost")->value()->text(),
            ReportTexts::money(week.usage.totalCost));
  auto* note = sections->findChild<QLabel*>("unpricedNote");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), UsageVolumeTiles::unpricedWarning(week.usage.unpricedTokens));
  EXPECT_TRUE(note->text().contains("have no price and are left out of the costs")) << note->text().toStdString();
  auto* models = sections->findChild<ReportModelsTable*>("modelsTable");
  ASSERT_NE(models, nullptr);
  bool sawUnknown = false;
  for (int i = 0; i < week.report.models.size(); ++i) {
    const QStringList texts = models->cellTexts(i);
    if (texts[0] == unpricedweek::kUnknownModel) {
      sawUnknown = true;
      EXPECT_EQ(texts[3], ReportTexts::dash());
      EXPECT_EQ(texts[4], ReportTexts::dash());
    } else {
      EXPECT_TRUE(texts[3].startsWith('$')) << texts[3].toStdString();
      EXPECT_TRUE(texts[4].endsWith('%')) << texts[4].toStdString();
    }
  }
  EXPECT_TRUE(sawUnknown);

  // Everything priced: no note.
  ShownPage priced = showReport(fullReport());
  EXPECT_EQ(priced.page->sections()->findChild<QLabel*>("unpricedNote"), nullptr);
}

TEST(ReportSectionsView, SessionRowsShowTheirMeasuredTimesAndHints) {
  const auto timeline = [](QList<std::pair<double, double>> workSpans) {
    SessionTimeline t;
    for (const auto& [from, to] : workSpans) t.segments.append(ActivitySegment{"s", ReportBand::working, from, to});
    return t;
  };
  QList<ReportRow> rows(5);
  for (int i = 0; i < rows.size(); ++i) rows[i].title = QStringLiteral("row %1").arg(i);
  rows[0].turns = 0;                                   // measured, no work, 0 turns
  rows[0].timeline = timeline({});
  rows[1].turns = 3;                                   // not measured
  rows[1].topModel = "Opus 4.5";
  rows[2].timeline = timeline({{0, 0.4}});             // 0.4 s of work
  rows[3].timeline = timeline({{0, 90}});              // 90 s, one block
  rows[4].timeline = timeline({{0, 30}, {100, 130}});  // two blocks
  ReportSessionTable table(rows);
  table.resize(900, table.sizeHint().height());
  const QString dash = "\u2014", dot = "\u00B7";
  const QColor tertiary = Theme::Colors::textTertiary(), allow = Theme::Colors::allow();
  struct Case {
    QString work, turns, model;
    QColor workColor;
    int hints;
  };
  const Case cases[] = {{dot, dash, dash, tertiary, 0},
                        {dash, "3", "Opus 4.5", tertiary, 1},
                        {dot, dash, dash, allow, 0},
                        {DurationFormat::compact(90), dash, dash, allow, 0},
                        {DurationFormat::compact(60), dash, dash, allow, 1}};
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList texts = table.cellTexts(i);
    EXPECT_EQ(texts[1], cases[i].work) << i;
    EXPECT_EQ(texts[4], cases[i].turns) << i;
    EXPECT_EQ(texts[6], cases[i].model) << i;
    EXPECT_EQ(table.cellColors(i)[1], cases[i].workColor) << i;
    EXPECT_EQ(table.cellColors(i)[3], tertiary) << "idle is always tertiary";
    EXPECT_EQ(table.hints(i).size(), cases[i].hints) << i << ": the not-measured chip or the block hint";
  }
  EXPECT_EQ(table.cellTexts(1)[2], dash) << "all three duration cells";

  ReportSessionTable outside(QList<OutOfScopeRow>{reportpaper::outside(2)});
  EXPECT_EQ(outside.cellTexts(0), (QStringList{"claude in tmux 2", dash, dash, dash, "2", dash, ""}));
  EXPECT_TRUE(outside.hints(0).isEmpty());
  EXPECT_EQ(outside.headerHeight(), 0);
}

TEST(ReportSectionsView, OneDecisionReadsInTheSingular) {
  QList<ReportRow> rows(2);
  rows[0].decisions = 1;
  rows[0].decisionTime = 95;
  rows[1].decisions = 2;
  rows[1].decisionTime = 95;
  ReportSessionTable table(rows);
  table.resize(900, table.sizeHint().height());
  const auto decisionsHint = [&](int row) {
    for (const ReportSessionTable::Hint& hint : table.hints(row))
      if (hint.tooltip.contains("decision")) return hint.tooltip;
    return QString();
  };
  EXPECT_EQ(decisionsHint(0), QStringLiteral("1 permission decision, %1 spent deciding").arg(DurationFormat::compact(95)));
  EXPECT_EQ(decisionsHint(1), QStringLiteral("2 permission decisions, %1 spent deciding").arg(DurationFormat::compact(95)));
}

TEST(ReportSectionsView, AHoverOverTheDecisionsHintShowsItsTooltipAndBuildsNothing) {
  ShownPage shown = showReport(fullReport());
  auto* table = shown.page->sections()->findChild<ReportSessionTable*>("sessionsTable");
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(testenv::waitUntil([table] { return table->width() > 600; }));
  const QList<ReportSessionTable::Hint> hints = table->hints(0);
  ASSERT_FALSE(hints.isEmpty());
  const int builds = shown.page->sections()->buildCount();
  const QPoint at = hints.front().rect.center().toPoint();
  QHelpEvent help(QEvent::ToolTip, at, table->mapToGlobal(at));
  QCoreApplication::sendEvent(table, &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(DurationFormat::compact(95))) << QToolTip::text().toStdString();
  EXPECT_EQ(shown.page->sections()->buildCount(), builds);
  QToolTip::hideText();
}

TEST(ReportSectionsView, ALargeTablePaintsOnlyTheRowsInView) {
  ReportSnapshot big = reportpaper::snapshot({.days = 1, .sessions = 2000});
  ShownPage shown = showReport(big);
  auto* table = shown.page->sections()->findChild<ReportSessionTable*>("sessionsTable");
  ASSERT_NE(table, nullptr);
  EXPECT_LT(shown.page->sections()->findChildren<QWidget*>().size(), 200) << "no widget per row";
  QImage image(table->width(), 400, QImage::Format_ARGB32_Premultiplied);
  table->render(&image, QPoint(), QRegion(0, 0, table->width(), 400));
  EXPECT_GT(table->paintedRows(), 0);
  EXPECT_LT(table->paintedRows(), 20);
}

TEST(ReportSectionsView, OutsideTextShowsAsOneElidedPlainLine) {
  const QString title = QString(5000, 'a') + "\n\u202E" + QString(5000, 'b');
  const QFont font = ReportViewStyle::font(12);
  const QString line = ReportViewStyle::line(title, font, 300);
  EXPECT_FALSE(line.contains('\n'));
  EXPECT_FALSE(line.contains(QChar(0x202E)));
  EXPECT_TRUE(line.endsWith(QChar(0x2026)));
  EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 300);
}

TEST(ReportFilterBar, GroupAndProjectMenus) {
  ReportSnapshot report = reportpaper::snapshot({.sessions = 1});
  auto store = heldStore(report);
  ReportTabPage page(store.get(), nullptr);
  ReportFilterBar* bar = page.filterBar();
  EXPECT_EQ(bar->groupMenu()->menu()->actions().size(), 3) << "all, none and the divider without groups";
  ReportFilters filters = store->filters();
  filters.group = GroupFilter::group("gone");
  store->setFilters(filters);
  EXPECT_EQ(bar->groupMenu()->text(), "gone");

  // A project filter set on a range whose sessions carry no project label stays reachable.
  filters.project = "/src/alpha";
  store->setFilters(filters);
  EXPECT_TRUE(report.projects.isEmpty());
  EXPECT_FALSE(bar->projectMenu()->isHidden());
  EXPECT_EQ(bar->projectMenu()->text(), "/src/alpha");
  bar->projectMenu()->menu()->actions().front()->trigger();
  EXPECT_FALSE(store->filters().project);
  EXPECT_TRUE(bar->projectMenu()->isHidden()) << "nothing to choose and nothing set";
}

TEST(ReportFilterBar, WhileAPdfIsWrittenOnlyTheExportButtonIsDisabled) {
  ShownPage shown = showReport(reportpaper::snapshot({.days = 3, .sessions = 40}));
  ReportFilterBar* bar = shown.page->filterBar();
  ASSERT_TRUE(bar->exportButton()->isEnabled());
  QTemporaryDir dir;
  shown.page->exporter()->chooser = [&](const QString&) -> std::optional<QString> { return dir.filePath("r.pdf"); };
  bar->exportButton()->click();
  ASSERT_TRUE(shown.page->exporter()->exporting()) << "the pages are written over the event loop";
  EXPECT_FALSE(bar->exportButton()->isEnabled());
  for (QWidget* control : std::initializer_list<QWidget*>{bar->rangePicker(), bar->searchField(), bar->groupMenu(),
                                                          bar->timeboxButton(), bar->onlyWithWorkToggle(),
                                                          bar->showUnscopedToggle(), bar->anonymizeToggle()})
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return !shown.page->exporter()->exporting(); }));
  EXPECT_TRUE(bar->exportButton()->isEnabled());
  EXPECT_TRUE(QFile::exists(dir.filePath("r.pdf")));
}

TEST(ReportFilterBar, ChoosingCustomStartsFromTheRangeShown) {
  ShownPage shown = showReport(reportpaper::snapshot({.days = 7, .sessions = 1}));
  ReportFilterBar* bar = shown.page->filterBar();
  EXPECT_TRUE(bar->customStart()->isHidden());
  const int custom = bar->rangePicker()->findData(int(ReportRangePreset::custom));
  bar->rangePicker()->setCurrentIndex(custom);
  Q_EMIT bar->rangePicker()->activated(custom);
  const ReportFilters& filters = shown.store->filters();
  EXPECT_EQ(filters.preset, ReportRangePreset::custom);
  ASSERT_TRUE(filters.customRange);
  EXPECT_EQ(*filters.customRange, *shown.store->snapshot().range);
  EXPECT_FALSE(bar->customStart()->isHidden());
  EXPECT_EQ(bar->customStart()->dateTime().toSecsSinceEpoch(), qint64(kDayOne));
  EXPECT_EQ(bar->customEnd()->dateTime().toSecsSinceEpoch(), qint64(kDayOne + 7 * 86400));
  bar->customEnd()->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(kDayOne + 86400)));
  EXPECT_EQ(shown.store->filters().customRange->end, kDayOne + 86400);
  bar->customEnd()->setDateTime(QDateTime::fromSecsSinceEpoch(qint64(kDayOne - 86400)));
  EXPECT_GE(shown.store->filters().customRange->end, kDayOne) << "the end never goes before the start";
}

TEST(ReportSectionsView, ADarkSchemeRecoloursTheBarsAndNeverThePdf) {
  const ReportSnapshot report = fullReport();
  const auto bar = [&] {
    QImage image(300, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportTimelineBarView::paintCanvas(painter, report.days[0], 300, 26);
    return image;
  };
  const auto pdfPage = [&] {
    QImage image(596, 842, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportDocumentContext context;
    context.snapshot = report;
    context.totalPages = 1;
    ReportPageView(ReportPageBuilder::paginate(report, ReportPageView::outOfScopeExplanationHeight()).front(), context).draw(painter);
    return image;
  };
  const QImage lightBar = bar(), lightPage = pdfPage();
  Appearance::shared().setMode(AppearanceMode::dark);
  const QImage darkBar = bar(), darkPage = pdfPage();
  Appearance::shared().setMode(AppearanceMode::light);
  EXPECT_NE(lightBar, darkBar);
  EXPECT_EQ(lightPage, darkPage);
}

// The sheet over a real preferences file.
struct SheetRig {
  QString path = QDir::homePath() + "/.ambrel/report.json";
  std::unique_ptr<ReportPrefs> prefs;
  ShownPage shown;

  explicit SheetRig(const QByteArray& stored) {
    QDir().mkpath(QDir::homePath() + "/.ambrel");
    if (!stored.isNull()) {
      QFile file(path);
      file.open(QIODevice::WriteOnly | QIODevice::Truncate);
      file.write(stored);
    } else {
      QFile::remove(path);
    }
    prefs = std::make_unique<ReportPrefs>(path);
    shown.store = heldStore(reportpaper::snapshot({.days = 1, .sessions = 1}));
    shown.store->prefs = prefs.get();
    shown.page = std::make_unique<ReportTabPage>(shown.store.get(), nullptr);
    shown.page->show();
    EXPECT_TRUE(testenv::waitUntil([this] { return shown.page->sections()->buildCount() >= 2; }));
  }
  ReportTimeboxSheet* open() {
    shown.page->filterBar()->timeboxButton()->click();
    return shown.page->timeboxSheet();
  }
  QByteArray file() const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST(ReportTimeboxSheet, EditsACopyAndSavesOnlyAValidBox) {
  TimeboxSpec stored;
  stored.startMinute = 600;
  stored.abandonAfter = 90;
  SheetRig rig(ReportPrefsFile::encode(stored));
  ReportTimeboxSheet* sheet = rig.open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->startPicker()->time(), QTime(10, 0)) << "the stored box, not the default";
  EXPECT_EQ(sheet->abandonStepper()->value(), 1) << "90 s shows as one minute";
  EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Cancel")) << "one button confirms: Save";
  EXPECT_EQ(sheet->saveButton()->text(), QStringLiteral("Save"));
  sheet->endPicker()->setTime(QTime(10, 0));
  EXPECT_FALSE(sheet->invalidWarning()->isHidden());
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  sheet->endPicker()->setTime(QTime(10, 1));
  EXPECT_TRUE(sheet->invalidWarning()->isHidden());
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  QToolButton* monday = sheet->weekdayButtons()[0];
  const QSet<int> days = sheet->draft().weekdays;
  monday->click();
  EXPECT_NE(sheet->draft().weekdays, days);
  monday->click();
  EXPECT_EQ(sheet->draft().weekdays, days) << "twice leaves the set as it was";
  sheet->abandonStepper()->stepUp();
  EXPECT_EQ(sheet->draft().abandonAfter, 120);
  sheet->endPicker()->setTime(QTime(17, 0));
  const int builds = rig.shown.page->sections()->buildCount();
  sheet->saveButton()->click();
  EXPECT_EQ(rig.prefs->timebox().endMinute, 1020);
  EXPECT_TRUE(rig.file().contains("\"endMinute\":1020") || rig.file().contains("\"endMinute\": 1020")) << rig.file().toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return rig.shown.page->sections()->buildCount() > builds; })) << "Save reloads";
}

TEST(ReportTimeboxSheet, BadFilesOpenOnTheDefaultsAndCancelLeavesThemAsTheyWere) {
  QByteArray garbage(1 << 20, '\0');
  for (int i = 0; i < garbage.size(); ++i) garbage[i] = char((i * 7919) & 0xFF);
  const QByteArray files[] = {
      R"({"timebox":{"startMinute":540,"endMinute":5000,"weekdays":[2],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":"nine","endMinute":1080,"weekdays":[2],"abandonAfter":600}})",
      garbage,
  };
  for (const QByteArray& stored : files) {
    SheetRig rig(stored);
    ReportTimeboxSheet* sheet = rig.open();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->draft(), TimeboxSpec::standard());
    EXPECT_EQ(sheet->endPicker()->time(), QTime(18, 0));
    sheet->startPicker()->setTime(QTime(7, 0));
    sheet->cancelButton()->click();
    EXPECT_EQ(rig.file(), stored) << "byte for byte";
    EXPECT_EQ(rig.prefs->timebox(), TimeboxSpec::standard());
  }
}

}  // namespace

namespace {

// Dates of a week that runs to two-digit days, as the timeline writes them.
ReportSnapshot lateDecemberWeek() {
  ReportSnapshot s = reportpaper::snapshot({.days = 7, .sessions = 1});
  const double dec20 = 1766188800;  // 2025-12-20 00:00 UTC
  for (int i = 0; i < s.days.size(); ++i) {
    const double shift = dec20 + i * 86400.0 - s.days[i].day;
    s.days[i].day += shift;
    s.days[i].box.start += shift;
    s.days[i].box.end += shift;
  }
  return s;
}

// Every day of the timeline reads its whole date ("Wed, Dec 24", not "Wed, Dec 2"), the dates'
// column as wide as the widest of them.
TEST(ReportSectionsView, TheTimelinesDatesReadWhole) {
  ShownPage shown = showReport(lateDecemberWeek());
  const QList<QLabel*> dates = shown.page->findChildren<QLabel*>(QStringLiteral("timelineDate"));
  ASSERT_EQ(dates.size(), 7);
  for (const QLabel* date : dates) {
    SCOPED_TRACE(date->text().toStdString());
    EXPECT_LE(QFontMetrics(date->font()).horizontalAdvance(date->text()), date->contentsRect().width());
    EXPECT_EQ(date->width(), dates.first()->width()) << "the bars start at one place";
  }
}

// In Dark the legend's idle and unobserved keys stand out from the page and its cards as the
// bands do; each key is drawn in the appearance in force when it paints.
TEST(ReportSectionsView, TheLegendsFaintKeysShowInDark) {
  ShownPage shown = showReport(fullReport());
  for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
    Appearance::shared().setMode(mode);
    for (const Theme::DynamicColor& under : {Theme::Colors::background, Theme::Colors::surface}) {
      for (const char* key : {"Report Legend Idle", "Report Legend Unobserved", "Report Legend Working"}) {
        SCOPED_TRACE(std::string(key) + (mode == AppearanceMode::dark ? " dark" : " light"));
        QWidget* swatch = shown.page->findChild<QWidget*>(QStringLiteral("legendKey.") + QString::fromLatin1(key));
        ASSERT_NE(swatch, nullptr);
        const QColor ground = under();
        QImage image(swatch->size(), QImage::Format_ARGB32);
        image.fill(ground);
        swatch->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int farthest = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            farthest = std::max({farthest, std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                                 std::abs(c.blue() - ground.blue())});
          }
        EXPECT_GE(farthest, 20) << "the key vanishes into the page";
      }
    }
  }
  Appearance::shared().setMode(AppearanceMode::light);
}

}  // namespace

namespace {

// Tab walks the filter bar as it reads: the period, the search, All groups, All projects, the
// working hours, Export PDF, then the second row's boxes.
TEST(ReportFilterBar, TabFollowsTheBarAsItReads) {
  ReportSnapshot report = reportpaper::snapshot({.days = 3, .sessions = 4});
  report.projects = {QStringLiteral("/src/alpha"), QStringLiteral("/src/beta")};
  ShownPage shown = showReport(report);
  ReportFilterBar* bar = shown.page->filterBar();
  ASSERT_TRUE(testenv::waitUntil([&] { return !bar->projectMenu()->isHidden() && bar->exportButton()->isEnabled(); }));
  const QStringList expected{"reportRange",   "reportSearch",    "reportGroupMenu",    "reportProjectMenu",
                             "reportTimebox", "reportExportPDF", "reportOnlyWithWork", "reportShowUnscoped",
                             "reportAnonymize"};
  bar->rangePicker()->setFocus(Qt::TabFocusReason);
  QWidget* window = shown.page->window();
  ASSERT_EQ(window->focusWidget(), bar->rangePicker());
  QStringList reached{window->focusWidget()->objectName()};
  for (qsizetype i = 1; i < expected.size(); ++i) {
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    reached << window->focusWidget()->objectName();
  }
  EXPECT_EQ(reached, expected);
}

}  // namespace
