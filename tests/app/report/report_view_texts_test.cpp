// The Report tab's pure texts: money, percents and the figure captions, the group chip's colour,
// the time-box label, the weekday order and which sections a report shows.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdio>
#include <functional>

#include "report/report_chip_color.h"
#include "report/report_figure_texts.h"
#include "report/report_filter_texts.h"
#include "report/report_sections.h"
#include "report/report_texts.h"
#include "report_paper_fixture.h"

namespace {

struct MoneyCase {
  std::optional<double> dollars;
  const char* text;
};

// Run once as it is and once more under LC_ALL=pt_BR.UTF-8 (tests.cmake): the texts keep a point.
TEST(ReportViewTexts, MoneyRoundsAsCsPrintfInEveryLocale) {
  if (qEnvironmentVariable("LC_ALL") == QLatin1String("pt_BR.UTF-8")) {
    char written[16];
    std::snprintf(written, sizeof written, "%.1f", 1.5);
    ASSERT_STREQ(written, "1,5") << "the Portuguese locale is not in force";
  }
  const MoneyCase cases[] = {
      {std::nullopt, "\u2014"}, {9.5, "$9.50"}, {10, "$10"},       {1234.56, "$1235"}, {12.4, "$12"},
      {3.456, "$3.46"},         {0, "$0.00"},   {9.999, "$10.00"}, {12.6, "$13"},      {-3.2, "$-3.20"},
      // Ties of the binary value go to even, as C's printf does.
      {1234.5, "$1234"},        {0.125, "$0.12"}, {2.5 + 10, "$12"},
  };
  for (const MoneyCase& c : cases)
    EXPECT_EQ(ReportTexts::money(c.dollars).toStdString(), c.text) << (c.dollars ? *c.dollars : -1);
  EXPECT_EQ(ReportTexts::fixed(1.06, 2), "1.06");
}

TEST(ReportViewTexts, PercentsRoundHalfAwayFromZero) {
  const std::pair<double, const char*> cases[] = {{0.996, "100%"}, {0.425, "43%"}, {0.0049, "0%"}, {0.125, "13%"},
                                                  {0.005, "1%"},   {0.5, "50%"},   {1.2, "120%"}};
  for (const auto& [share, text] : cases) EXPECT_EQ(ReportTexts::percent(share).toStdString(), text) << share;
}

TEST(ReportViewTexts, FigureCaptionsFollowTheirBounds) {
  ReportTotals t;
  t.agentHours = 1000;
  EXPECT_FALSE(ReportFigureTexts::paralelismoTexto(t)) << "no wall-clock work";
  t.wallWorking = 1000;
  t.agentHours = 1050;
  EXPECT_FALSE(ReportFigureTexts::paralelismoTexto(t)) << "1.05 itself";
  t.agentHours = 1060;
  ASSERT_TRUE(ReportFigureTexts::paralelismoTexto(t));
  EXPECT_TRUE(ReportFigureTexts::paralelismoTexto(t)->contains("1.06")) << ReportFigureTexts::paralelismoTexto(t)->toStdString();

  t.measuredCost = 5;
  t.agentHours = 299;
  EXPECT_FALSE(ReportFigureTexts::custoPorHora(t));
  t.agentHours = 300;
  ASSERT_TRUE(ReportFigureTexts::custoPorHora(t));
  EXPECT_TRUE(ReportFigureTexts::custoPorHora(t)->contains("60.00")) << "5 dollars over 300 s is 60 an hour";
  t.measuredCost.reset();
  EXPECT_FALSE(ReportFigureTexts::custoPorHora(t));

  EXPECT_EQ(ReportFigureTexts::custoTexto(t), "\u2014");
  EXPECT_EQ(ReportFigureTexts::utilizacaoTexto(t), "\u2014");
  t.windowUtilizationMedian = 0.996;
  EXPECT_EQ(ReportFigureTexts::utilizacaoTexto(t), "100%");
  EXPECT_EQ(ReportFigureTexts::tempoMortoTexto(t), "\u2014");
}

TEST(ReportViewTexts, FindingsShowUnderTheirConditionsAndFragmentedWorkIsTinted) {
  const auto clock = [](double) { return QStringLiteral("09:00"); };
  ReportTotals t;
  t.latencyCount = 1;
  EXPECT_TRUE(ReportFigureTexts::findings(t, clock).isEmpty());
  t.busiestHour = 0;
  t.firstWorkAt = 100;
  t.latencyP50 = 30;
  QList<ReportFigureTexts::Finding> f = ReportFigureTexts::findings(t, clock);
  ASSERT_EQ(f.size(), 2) << "latency and the peak at hour 0; a span needs both ends";
  EXPECT_EQ(f[0].titleKey, "Report Insight Latency");
  EXPECT_FALSE(f[0].caption) << "no P90";
  EXPECT_EQ(f[1].titleKey, "Report Insight Peak");

  struct BlockCase {
    std::int64_t blocks;
    double median;
    bool fragmented;
  };
  for (const BlockCase& c : {BlockCase{4, 299, true}, BlockCase{4, 300, false}, BlockCase{3, 10, false}}) {
    ReportTotals b;
    b.workBlocks = c.blocks;
    b.medianWorkBlock = c.median;
    const QList<ReportFigureTexts::Finding> found = ReportFigureTexts::findings(b, clock);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].tint == Theme::Colors::cancel, c.fragmented) << c.blocks << " " << c.median;
    EXPECT_EQ(ReportFigureTexts::fragmented(b), c.fragmented);
  }
  ReportTotals noMedian;
  noMedian.workBlocks = 9;
  EXPECT_TRUE(ReportFigureTexts::findings(noMedian, clock).isEmpty());
}

TEST(ReportViewTexts, ChipColourTakesOnlyHexadecimalDigits) {
  const QColor orange(0xFF, 0x88, 0x00);
  const QColor always = Theme::Colors::always.light();
  const std::pair<std::optional<QString>, QColor> cases[] = {
      {QStringLiteral("FF8800"), orange},           {QStringLiteral("ff8800"), orange},
      {QStringLiteral("0000FF"), QColor(0, 0, 255)}, {QStringLiteral("12FF8800"), orange},
      {QStringLiteral("00000000FF8800"), orange},   {QStringLiteral("#FF8800"), always},
      {QStringLiteral("0xFF8800"), always},         {QStringLiteral(" FF8800"), always},
      {QStringLiteral("+FF8800"), always},          {QStringLiteral("+"), always},
      {QStringLiteral(""), always},                 {std::nullopt, always},
      {QStringLiteral("1FF8800FF"), always},        {QStringLiteral("FF8800 "), always},
  };
  for (const auto& [hex, color] : cases) {
    const Theme::DynamicColor chip = ReportChipColor::chipColor(hex);
    EXPECT_EQ(chip.light(), color) << hex.value_or("(none)").toStdString();
    EXPECT_EQ(chip.dark(), hex && ReportChipColor::parse(*hex) ? color : Theme::Colors::always.dark());
  }
}

TEST(ReportViewTexts, TimeboxLabelAndWeekdays) {
  ReportCalendar utc{QTimeZone::utc(), Qt::Monday};
  const QString label = ReportFilterTexts::timeboxLabel(TimeboxSpec{}, utc, QDate(2026, 3, 2));
  EXPECT_TRUE(label.contains("9:00") && (label.contains("18:00") || label.contains("6:00"))) << label.toStdString();
  TimeboxSpec bad;
  bad.endMinute = 5000;
  EXPECT_TRUE(ReportFilterTexts::timeboxLabel(bad, utc, QDate(2026, 3, 2)).endsWith(QStringLiteral("– ")))
      << "a minute that is no time of day gives an empty part";

  const QLocale english(QLocale::English, QLocale::UnitedStates);
  const auto numbers = [](const QList<ReportFilterTexts::Weekday>& days) {
    QList<int> n;
    for (const auto& d : days) n.append(d.numero);
    return n;
  };
  const QList<ReportFilterTexts::Weekday> sunday = ReportFilterTexts::diasDaSemana(Qt::Sunday, english);
  EXPECT_EQ(numbers(sunday), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sunday.front().rotulo, "S");
  EXPECT_EQ(sunday[1].rotulo, "M");
  const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
  const QList<ReportFilterTexts::Weekday> monday = ReportFilterTexts::diasDaSemana(Qt::Monday, portuguese);
  EXPECT_EQ(numbers(monday), (QList<int>{2, 3, 4, 5, 6, 7, 1}));
  EXPECT_EQ(monday.front().rotulo, portuguese.standaloneDayName(Qt::Monday, QLocale::NarrowFormat));
  EXPECT_EQ(monday.back().rotulo, portuguese.standaloneDayName(Qt::Sunday, QLocale::NarrowFormat));
}

TEST(ReportViewTexts, SectionsFollowTheirPresenceRules) {
  using reportpaper::snapshot;
  EXPECT_TRUE(ReportSections::shown(ReportSnapshot()).isEmpty());
  EXPECT_EQ(ReportSections::state(ReportSnapshot()), "neverRecorded");
  ReportSnapshot empty;
  empty.observedSince = reportpaper::kDayOne;
  EXPECT_EQ(ReportSections::state(empty), "emptyRange");

  ReportSnapshot outsideOnly = empty;
  outsideOnly.outOfScope = {reportpaper::outside(1)};
  EXPECT_EQ(ReportSections::shown(outsideOnly), (QStringList{"kpis", "sessionsSection", "outOfScopeSection", "honestyFooter"}));

  ReportSnapshot full = snapshot({.days = 2, .models = 1, .groups = 2, .sessions = 3, .outOfScope = 1, .insights = true});
  full.totals.quotaCeilingHits = 1;
  EXPECT_EQ(ReportSections::shown(full),
            (QStringList{"kpis", "timelineSection", "windowDeadTimeSection", "insightsSection", "modelsSection",
                         "groupsSection", "sessionsSection", "outOfScopeSection", "honestyFooter"}));

  struct TotalsCase {
    const char* what;
    std::function<void(ReportTotals&)> set;
    bool deadTime, insights;
  };
  const TotalsCase cases[] = {
      {"nothing", [](ReportTotals&) {}, false, false},
      {"one ceiling hit", [](ReportTotals& t) { t.quotaCeilingHits = 1; }, true, false},
      {"a dead-time median", [](ReportTotals& t) { t.deadTimeMedian = 60; }, true, false},
      {"a utilisation median", [](ReportTotals& t) { t.windowUtilizationMedian = 0; }, true, false},
      {"a histogram and advice only",
       [](ReportTotals& t) {
         t.deadTimeHistogram = WindowDeadTimeAnalysis::Histogram{1, 0, 0, 0};
         t.planAdvice = PlanAdvice::comeBackSooner;
       },
       false, false},
      {"one latency", [](ReportTotals& t) { t.latencyCount = 1; }, false, true},
      {"decisions only", [](ReportTotals& t) { t.decisions = 3; t.busiestHour = 2; }, false, false},
  };
  for (const TotalsCase& c : cases) {
    ReportTotals t;
    c.set(t);
    EXPECT_EQ(ReportSections::showsDeadTime(t), c.deadTime) << c.what;
    EXPECT_EQ(ReportSections::showsInsights(t), c.insights) << c.what;
  }
  ReportSnapshot oneGroup = snapshot({.groups = 1, .sessions = 1});
  EXPECT_FALSE(ReportSections::shown(oneGroup).contains("groupsSection"));
  ReportTotals zeros;
  zeros.deadTimeHistogram = WindowDeadTimeAnalysis::Histogram{};
  EXPECT_FALSE(ReportSections::showsHistogram(zeros));
}

}  // namespace
