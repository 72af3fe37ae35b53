#include "tendrel/view/preflight_context_chart.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "tendrel/preflight/preflight_context_compare.h"
#include "tendrel/tendrel_usage_format.h"
#include "tendrel/view/preflight_sheet_parts.h"

namespace {

constexpr int kChartLabelWidth = 54;
constexpr int kChartBarHeight = 8;
constexpr int kChartRowHeight = 12;
constexpr int kChartRowGap = 5;
constexpr int kChartSpacing = 8;

}  // namespace

PreflightContextChart::PreflightContextChart(qint64 floor, qint64 initial, QWidget* parent)
    : QWidget(parent), floor_(floor), initial_(initial) {
  setObjectName(QStringLiteral("preflightContextChart"));
  setFixedHeight(2 + kChartRowHeight * 2 + kChartRowGap + 2);
}

double PreflightContextChart::floorBarWidth() const { return PreflightContextCompare::barWidth(floor_, floor_, initial_); }

double PreflightContextChart::initialBarWidth() const {
  return PreflightContextCompare::barWidth(initial_, floor_, initial_);
}

QSize PreflightContextChart::sizeHint() const {
  return {kChartLabelWidth + kChartSpacing + int(PreflightContextCompare::kBarMaxWidth) + kChartSpacing + 60, height()};
}

void PreflightContextChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont labelFont = DisplayFonts::system(9);
  const QFont valueFont = DisplayFonts::monospaced(9);
  QColor floorTint = Theme::Colors::textTertiary();
  floorTint.setAlphaF(0.45f);
  QColor thisTint = Theme::Colors::cancel();
  thisTint.setAlphaF(0.85f);
  const struct {
    QString label;
    qint64 value;
    double width;
    QColor tint;
  } rows[] = {{localized(QStringLiteral("Preflight Context Floor Label")), floor_, floorBarWidth(), floorTint},
              {localized(QStringLiteral("Preflight Context This Label")), initial_, initialBarWidth(), thisTint}};
  double y = 2;
  for (const auto& row : rows) {
    painter.setFont(labelFont);
    painter.setPen(Theme::Colors::textTertiary());
    painter.drawText(QRectF(0, y, kChartLabelWidth, kChartRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(row.label, Qt::ElideRight, kChartLabelWidth));
    const double barX = kChartLabelWidth + kChartSpacing;
    painter.setPen(Qt::NoPen);
    painter.setBrush(row.tint);
    painter.drawRoundedRect(QRectF(barX, y + (kChartRowHeight - kChartBarHeight) / 2.0, row.width, kChartBarHeight), 2, 2);
    painter.setFont(valueFont);
    painter.setPen(Theme::Colors::textSecondary());
    painter.drawText(QRectF(barX + row.width + kChartSpacing, y, 80, kChartRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     TendrelUsageFormat::tokens(row.value));
    y += kChartRowHeight + kChartRowGap;
  }
}

QWidget* PreflightContextChart::block(const std::optional<TendrelContextAudit>& audit, QWidget* parent) {
  const std::optional<PreflightContextCompare::Lines> lines = PreflightContextCompare::lines(audit);
  if (!lines) return nullptr;
  auto* host = new QWidget(parent);
  host->setObjectName(QStringLiteral("preflightContextBlock"));
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(PreflightSheetParts::text(host, lines->startsAt, 11, Theme::Colors::textPrimary(), true, true));
  column->addWidget(PreflightSheetParts::text(host, lines->comparison, 10, Theme::Colors::textSecondary()));
  if (lines->chart) column->addWidget(new PreflightContextChart(*audit->floor, audit->initialPrefix, host));
  if (lines->cost) column->addWidget(PreflightSheetParts::small(host, *lines->cost));
  return host;
}
