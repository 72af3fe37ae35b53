#include "report/view/report_figure_sections.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/report_figure_texts.h"
#include "report/report_sections.h"
#include "report/report_texts.h"
#include "report/view/report_figure_card.h"
#include "report/view/report_magnitude_rows.h"
#include "report/view/report_timeline_bar_view.h"
#include "report/view/report_view_style.h"

namespace ReportFigureSections {

namespace {

using Card = ReportFigureCard;
namespace Colors = Theme::Colors;

QVBoxLayout* figureColumn(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QHBoxLayout* figureCardRow(QVBoxLayout* parent) {
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  parent->addLayout(row);
  return row;
}

void addFigureCard(QHBoxLayout* row, QWidget* card) { row->addWidget(card, 1, Qt::AlignTop); }

QWidget* figureSection(const QString& name, QWidget* parent, int spacing, QVBoxLayout** layout) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(name);
  *layout = figureColumn(widget, spacing);
  return widget;
}

std::optional<QString> captionKeyIf(bool shown, const QString& key) { return shown ? std::optional(localized(key)) : std::nullopt; }

// One key of the timeline's legend: a band as the bar paints it, or a strip's colour as a rounded
// swatch; resolved at each paint, so that it follows the appearance.
class TimelineLegendSwatch : public QWidget {
 public:
  TimelineLegendSwatch(std::optional<ReportBand> band, std::function<QColor()> strip, QWidget* parent)
      : QWidget(parent), band_(band), strip_(std::move(strip)) {
    setFixedSize(9, 9);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (band_) ReportTimelineBarView::paintBandKey(painter, QRectF(rect()), *band_);
    else ReportViewStyle::paintSwatch(painter, 0, 4.5, strip_());
  }

 private:
  std::optional<ReportBand> band_;
  std::function<QColor()> strip_;
};

QWidget* timelineLegend(QWidget* parent) {
  struct Item {
    const char* key;
    std::optional<ReportBand> band;
    std::function<QColor()> strip;
  };
  const Item items[] = {
      {"Report Legend Working", ReportBand::working, {}},
      {"Report Legend Waiting", ReportBand::awaitingHuman, {}},
      {"Report Legend Idle", ReportBand::idle, {}},
      {"Report Legend Unobserved", ReportBand::unobserved, {}},
      {"Report Legend Cockpit", std::nullopt, [] { return Theme::withOpacity(Colors::always(), 0.55); }},
      {"Report Legend Dead Time", std::nullopt, [] { return Theme::withOpacity(Colors::cancel(), 0.6); }},
  };
  auto* widget = new QWidget(parent);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  for (const Item& item : items) {
    auto* pair = new QHBoxLayout();
    pair->setSpacing(3);
    auto* swatch = new TimelineLegendSwatch(item.band, item.strip, widget);
    swatch->setObjectName(QStringLiteral("legendKey.") + QString::fromLatin1(item.key));
    pair->addWidget(swatch);
    pair->addWidget(ReportViewStyle::label(localized(QString::fromLatin1(item.key)), ReportViewStyle::font(8.5),
                                           Colors::textTertiary, widget));
    row->addLayout(pair);
  }
  return widget;
}

QWidget* outsideTimeboxChip(double seconds, QWidget* parent) {
  QLabel* chip = ReportViewStyle::label(localizedFormat(QStringLiteral("Report Outside Timebox"), {DurationFormat::compact(seconds)}),
                                        ReportViewStyle::font(9, QFont::DemiBold), Colors::textSecondary, parent);
  chip->setObjectName(QStringLiteral("outsideTimeboxChip"));
  chip->setToolTip(localized(QStringLiteral("Report Outside Timebox Help")));
  chip->setContentsMargins(6, 2, 6, 2);
  const QColor fill = Colors::rowFill();
  chip->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                          .arg(fill.name(QColor::HexArgb)).arg(chip->sizeHint().height() / 2));
  chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return chip;
}

QFont timelineDateFont() { return ReportViewStyle::font(9.5, QFont::Medium); }

// The date column as wide as the widest of the section's dates, so that every date reads whole
// and every bar starts at the same place.
int timelineDateWidth(const QStringList& dates) {
  const QFontMetrics metrics(timelineDateFont());
  int widest = 0;
  for (const QString& date : dates) widest = std::max(widest, metrics.horizontalAdvance(date));
  return widest + 1;
}

// `dateText` is empty for a report of one day, which shows no date.
QWidget* timelineDayRow(const ReportDay& day, const QString& dateText, int dateWidth, const ReportCalendar& calendar,
                        const ReportTimelineBarView::Clock& clock, QWidget* parent) {
  auto* widget = new QWidget(parent);
  auto* row = new QHBoxLayout(widget);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  if (!dateText.isEmpty()) {
    QLabel* date = ReportViewStyle::label(dateText, timelineDateFont(), Colors::textTertiary, widget);
    date->setObjectName(QStringLiteral("timelineDate"));
    date->setFixedWidth(dateWidth);
    date->setContentsMargins(0, 12, 0, 0);
    row->addWidget(date, 0, Qt::AlignTop);
  }
  row->addWidget(new ReportTimelineBarView(day, 26, calendar, widget, clock), 1, Qt::AlignTop);
  if (day.workingOutside > 0) {
    QWidget* chip = outsideTimeboxChip(day.workingOutside, widget);
    auto* holder = new QVBoxLayout();
    holder->setContentsMargins(0, 12, 0, 0);
    holder->addWidget(chip);
    holder->addStretch(1);
    row->addLayout(holder);
  }
  return widget;
}

QList<ReportMagnitudeRows::Row> deadTimeHistogramRows(const WindowDeadTimeAnalysis::Histogram& h) {
  const std::int64_t total = h.under30min + h.from30MinTo2h + h.from2hTo6h + h.over6h;
  const double denominator = total < 2 ? 1 : double(total);
  const auto row = [&](const char* key, std::int64_t count) {
    return ReportMagnitudeRows::Row{localized(QString::fromLatin1(key)), double(count) / denominator, QString::number(count)};
  };
  return {row("Report Dead Time Bucket Under30", h.under30min), row("Report Dead Time Bucket 30To2h", h.from30MinTo2h),
          row("Report Dead Time Bucket 2To6h", h.from2hTo6h), row("Report Dead Time Bucket Over6h", h.over6h)};
}

QWidget* planAdviceCard(PlanAdvice advice, QWidget* parent) {
  QLabel* card = ReportViewStyle::wrapping(localized(ReportFigureTexts::planAdviceKey(advice)),
                                           ReportViewStyle::font(10.5, QFont::Medium), Colors::textPrimary, parent);
  card->setObjectName(QStringLiteral("planAdviceCard"));
  card->setContentsMargins(8, 8, 8, 8);
  const QColor surface = Colors::surface(), line = Colors::hairline();
  card->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid %2; border-radius: 8px; }")
                          .arg(surface.name(QColor::HexArgb), line.name(QColor::HexArgb)));
  return card;
}

QWidget* insightMagnitudeList(const QString& titleKey, const QList<ReportShare>& shares, QWidget* parent) {
  auto* widget = new QWidget(parent);
  widget->setObjectName(titleKey);
  QVBoxLayout* layout = figureColumn(widget, 2);
  QLabel* title = ReportViewStyle::label(localized(titleKey), ReportViewStyle::font(9, QFont::DemiBold, 0.7),
                                         Colors::textTertiary, widget);
  title->setContentsMargins(0, 4, 0, 0);
  layout->addWidget(title);
  QList<ReportMagnitudeRows::Row> rows;
  for (const ReportShare& share : shares.first(std::min<qsizetype>(5, shares.size())))
    rows.append({share.label, share.share, DurationFormat::compact(share.value)});
  layout->addWidget(new ReportMagnitudeRows(rows, 56, widget));
  return widget;
}

}  // namespace

QWidget* kpis(const ReportSnapshot& snapshot, QWidget* parent) {
  const ReportTotals& t = snapshot.totals;
  QVBoxLayout* layout = nullptr;
  QWidget* widget = figureSection(QStringLiteral("kpis"), parent, 8, &layout);
  layout->addWidget(ReportViewStyle::sectionLabel(QStringLiteral("Report Section Overview"), widget));
  const auto compact = [](double seconds) { return DurationFormat::compact(seconds); };
  QHBoxLayout* first = figureCardRow(layout);
  addFigureCard(first, new Card(Card::Variant::kpi, "Report KPI Agent Work", compact(t.agentHours), Colors::allow,
                          ReportFigureTexts::paralelismoTexto(t), widget));
  addFigureCard(first, new Card(Card::Variant::kpi, "Report KPI Waiting You", compact(t.awaitingHuman), Colors::cancel, std::nullopt, widget));
  addFigureCard(first, new Card(Card::Variant::kpi, "Report KPI Idle", compact(t.idle), Colors::textTertiary, std::nullopt, widget));
  addFigureCard(first, new Card(Card::Variant::kpi, "Report KPI Unobserved", compact(t.unobserved), Colors::textTertiary,
                          captionKeyIf(t.unobserved > 0, "Report KPI Unobserved Note"), widget));
  QHBoxLayout* second = figureCardRow(layout);
  addFigureCard(second, new Card(Card::Variant::kpi, "Report KPI Wall Clock", compact(t.wallWorking), Colors::always,
                           localized("Report KPI Wall Clock Note"), widget));
  addFigureCard(second, new Card(Card::Variant::kpi, "Report KPI Cockpit", compact(t.cockpitOpen), Colors::textTertiary,
                           localizedFormat("Report KPI Cockpit Note", {compact(t.cockpitFocus)}), widget));
  std::optional<QString> measured;
  if (t.measuredSessions < t.sessions) measured = localizedFormat("Report KPI Measured Note", {QString::number(t.measuredSessions)});
  addFigureCard(second, new Card(Card::Variant::kpi, "Report KPI Sessions", QString::number(t.sessions), Colors::textPrimary, measured, widget));
  addFigureCard(second, new Card(Card::Variant::kpi, "Report KPI Cost", ReportFigureTexts::custoTexto(t), Colors::textPrimary,
                           ReportFigureTexts::custoPorHora(t), widget));
  if (const std::optional<QString> unpriced = ReportFigureTexts::unpricedNote(t)) {
    QLabel* note = ReportViewStyle::wrapping(*unpriced, ReportViewStyle::font(9.5), Colors::textTertiary, widget);
    note->setObjectName(QStringLiteral("unpricedNote"));
    layout->addWidget(note);
  }
  return widget;
}

QWidget* timelineSection(const ReportSnapshot& snapshot, const ReportCalendar& calendar, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = figureSection(QStringLiteral("timelineSection"), parent, 8, &layout);
  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  header->addWidget(ReportViewStyle::sectionLabel(QStringLiteral("Report Section Timeline"), widget));
  header->addStretch(1);
  header->addWidget(timelineLegend(widget));
  layout->addLayout(header);
  const bool severalDays = snapshot.days.size() >= 2;
  // Every bar's ticks fall on whole hours: each hour's text is written once for the section.
  auto texts = std::make_shared<QHash<qint64, QString>>();
  const ReportTimelineBarView::Clock clock = [texts, zone = calendar.zone](double moment) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(moment * 1000), zone);
    const qint64 key = at.time().hour() * 60 + at.time().minute();
    auto found = texts->constFind(key);
    if (found == texts->constEnd()) found = texts->insert(key, DurationFormat::clock(at));
    return *found;
  };
  QList<QDateTime> dates;
  for (const ReportDay& day : snapshot.days) dates.append(QDateTime::fromMSecsSinceEpoch(qint64(day.day * 1000), calendar.zone));
  const QStringList dateTexts = severalDays ? DurationFormat::shortDates(dates, QStringLiteral("EEEdMMM")) : QStringList();
  const int dateWidth = timelineDateWidth(dateTexts);
  for (int i = 0; i < snapshot.days.size(); ++i)
    layout->addWidget(timelineDayRow(snapshot.days[i], dateTexts.value(i), dateWidth, calendar, clock, widget));
  if (severalDays && snapshot.workingOutsideTimebox > 0)
    layout->addWidget(ReportViewStyle::label(
        localizedFormat(QStringLiteral("Report Outside Timebox Total"), {DurationFormat::compact(snapshot.workingOutsideTimebox)}),
        ReportViewStyle::font(9.5), Colors::textTertiary, widget));
  return widget;
}

QWidget* windowDeadTimeSection(const ReportTotals& totals, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = figureSection(QStringLiteral("windowDeadTimeSection"), parent, 8, &layout);
  layout->addWidget(ReportViewStyle::sectionLabel(QStringLiteral("Report Section Window Dead Time"), widget));
  layout->addWidget(ReportViewStyle::wrapping(localized(QStringLiteral("Report Window Dead Time Explain")),
                                              ReportViewStyle::font(9.5), Colors::textTertiary, widget));
  QHBoxLayout* row = figureCardRow(layout);
  addFigureCard(row, new Card(Card::Variant::insight, "Report Insight Window Utilization", ReportFigureTexts::utilizacaoTexto(totals),
                        Colors::textPrimary, std::nullopt, widget));
  addFigureCard(row, new Card(Card::Variant::insight, "Report Insight Dead Time", ReportFigureTexts::tempoMortoTexto(totals),
                        Colors::textPrimary, std::nullopt, widget));
  addFigureCard(row, new Card(Card::Variant::insight, "Report Insight Ceiling Hits", QString::number(totals.quotaCeilingHits),
                        Colors::textPrimary, std::nullopt, widget));
  if (ReportSections::showsHistogram(totals)) {
    auto* histogram = new ReportMagnitudeRows(deadTimeHistogramRows(*totals.deadTimeHistogram), 30, widget);
    histogram->setObjectName(QStringLiteral("deadTimeHistogram"));
    layout->addWidget(histogram);
  }
  if (totals.planAdvice != PlanAdvice::none) layout->addWidget(planAdviceCard(totals.planAdvice, widget));
  return widget;
}

QWidget* insightsSection(const ReportSnapshot& snapshot, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QWidget* widget = figureSection(QStringLiteral("insightsSection"), parent, 8, &layout);
  layout->addWidget(ReportViewStyle::sectionLabel(QStringLiteral("Report Section Insights"), widget));
  const auto clock = [](double moment) { return DurationFormat::clock(QDateTime::fromMSecsSinceEpoch(qint64(moment * 1000))); };
  const QList<ReportFigureTexts::Finding> findings = ReportFigureTexts::findings(snapshot.totals, clock);
  if (!findings.isEmpty()) {
    QHBoxLayout* row = figureCardRow(layout);
    for (const ReportFigureTexts::Finding& f : findings)
      addFigureCard(row, new Card(Card::Variant::insight, f.titleKey, f.value, f.tint, f.caption, widget));
  }
  if (!snapshot.projectShares.isEmpty()) layout->addWidget(insightMagnitudeList("Report Insight Projects", snapshot.projectShares, widget));
  if (!snapshot.skills.isEmpty()) layout->addWidget(insightMagnitudeList("Report Insight Skills", snapshot.skills, widget));
  if (!snapshot.agents.isEmpty()) layout->addWidget(insightMagnitudeList("Report Insight Agents", snapshot.agents, widget));
  return widget;
}

}  // namespace ReportFigureSections
