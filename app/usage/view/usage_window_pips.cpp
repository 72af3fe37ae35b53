#include "usage/view/usage_window_pips.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "usage/usage_format.h"
#include "usage/view/usage_tint.h"

namespace {

// A percentage for a tooltip, rounded halves away from zero; "—" when it is not a usable number.
QString roundedPercent(double percent) {
  const auto whole = UsageFormat::roundedInteger(percent);
  return whole ? QString::number(*whole) : QStringLiteral("\u2014");
}

UsageWindowPips::Pip pipOf(double percent, bool current, QString help) {
  UsageWindowPips::Pip pip;
  if (const auto tint = UsageTint::quota(percent)) pip.fill = (*tint)();
  pip.current = current;
  pip.help = std::move(help);
  return pip;
}

}  // namespace

UsageWindowPips::UsageWindowPips(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent,
                                 std::optional<int> maxCount, QWidget* parent)
    : QWidget(parent), maxCount_(maxCount) {
  fill(windows, currentPercent);
  // Only hidden here: showing a widget that has no parent yet would open it as a window.
  if (pips_.isEmpty()) hide();
}

void UsageWindowPips::setWindows(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent) {
  fill(windows, currentPercent);
  // Hidden while empty, and shown again only inside a parent.
  if (pips_.isEmpty())
    hide();
  else if (isHidden() && parentWidget())
    show();
  update();
}

void UsageWindowPips::fill(const QList<QuotaSessionWindow>& windows, std::optional<double> currentPercent) {
  pips_.clear();
  qsizetype first = 0;
  if (maxCount_) first = std::max<qsizetype>(0, windows.size() - std::max(0, *maxCount_));
  for (qsizetype i = first; i < windows.size(); ++i) {
    const QuotaSessionWindow& window = windows[i];
    pips_.append(pipOf(window.peakPercent, false,
                       localizedFormat(QStringLiteral("Usage Window Pip Help"),
                                       {roundedPercent(window.peakPercent), UsageFormat::clock(window.resetsAt)})));
  }
  if (currentPercent)
    pips_.append(pipOf(*currentPercent, true,
                       localizedFormat(QStringLiteral("Usage Window Pip Current Help"), {roundedPercent(*currentPercent)})));
  setFixedSize(sizeHint());
}

QSize UsageWindowPips::sizeHint() const {
  if (pips_.isEmpty()) return {0, 0};
  const int count = static_cast<int>(pips_.size());
  return {count * kSide + (count - 1) * kGap, kSide};
}

void UsageWindowPips::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < pips_.size(); ++i) {
    const Pip& pip = pips_[i];
    const QRectF square(i * (kSide + kGap), 0, kSide, kSide);
    if (pip.fill) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(Theme::withOpacity(*pip.fill, pip.current ? 1.0 : 0.55));
      painter.drawRoundedRect(square, 1.5, 1.5);
    }
    if (!pip.current) continue;
    QPen outline(Theme::withOpacity(Theme::Colors::textPrimary(), 0.35), 1);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
  }
}

bool UsageWindowPips::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = help->pos().x() / (kSide + kGap);
  if (index >= 0 && index < pips_.size())
    QToolTip::showText(help->globalPos(), PlainTooltip::of(pips_[index].help), this);
  else
    QToolTip::hideText();
  return true;
}
