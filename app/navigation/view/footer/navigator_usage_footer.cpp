#include "navigation/view/footer/navigator_usage_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "cockpit/card_fleet.h"
#include "cockpit/live_matching.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"
#include "kit/widgets/plain_label.h"
#include "navigation/view/footer/navigator_usage_footer_texts.h"
#include "navigation/view/footer/navigator_usage_popover.h"
#include "usage/usage_store.h"

namespace {

constexpr int kStripHeight = 28;
// Long enough for the navigator's layout to have placed the strip after a change.
constexpr int kFooterLogDelayMs = 150;

}  // namespace

NavigatorUsageFooter::NavigatorUsageFooter(const NavigatorCockpitParts& cockpit, UsageStore* usage, QWidget* parent)
    : QWidget(parent), cockpit_(cockpit), usage_(usage) {
  setObjectName(QStringLiteral("navigatorUsageFooter"));
  setFixedHeight(kStripHeight + 1);
  setToolTip(localized(QStringLiteral("Navigator Usage Footer Help")));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 1, 8, 0);
  row->setSpacing(8);
  fleet_ = PlainLabel::create(this, DisplayFonts::tabularDigits(DisplayFonts::system(10, QFont::Medium)));
  row->addWidget(fleet_);
  row->addStretch(1);
  plan_ = new QWidget(this);
  auto* planRow = new QHBoxLayout(plan_);
  planRow->setContentsMargins(0, 0, 0, 0);
  planRow->setSpacing(4);
  auto* mark = new QLabel(plan_);
  mark->setPixmap(QPixmap(QStringLiteral(":/images/claude-code-logo.png"))
                      .scaled(QSize(12, 12) * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  mark->setFixedSize(12, 12);
  mark->setScaledContents(true);
  planRow->addWidget(mark);
  percent_ = PlainLabel::create(plan_, DisplayFonts::tabularDigits(DisplayFonts::system(10, QFont::DemiBold)));
  planRow->addWidget(percent_);
  row->addWidget(plan_);

  if (cockpit_.live) connect(cockpit_.live.data(), &LiveMatching::samplesChanged, this, &NavigatorUsageFooter::refresh);
  followUsage();
  logTimer_.setSingleShot(true);
  logTimer_.setInterval(kFooterLogDelayMs);
  connect(&logTimer_, &QTimer::timeout, this, &NavigatorUsageFooter::logFooter);
  refresh();
}

NavigatorUsageFooter::~NavigatorUsageFooter() { NavigatorCursorStack::shared().pop(this); }

void NavigatorUsageFooter::followUsage() {
  if (!usage_) return;
  connect(usage_.data(), &UsageStore::claudeChanged, this, &NavigatorUsageFooter::refresh);
  connect(usage_.data(), &UsageStore::claudeEnabledChanged, this, &NavigatorUsageFooter::refresh);
}

void NavigatorUsageFooter::setUsage(UsageStore* usage) {
  if (usage == usage_) return;
  if (usage_) disconnect(usage_.data(), nullptr, this, nullptr);
  // Unwatched first: the popup's own destruction must not reach this strip's event filter.
  if (popover_) popover_->removeEventFilter(this);
  delete popover_;
  usage_ = usage;
  followUsage();
  refresh();
}

void NavigatorUsageFooter::refresh() {
  const std::optional<CardFleet::FleetUsage> fleet =
      cockpit_.live ? CardFleet::usageOf(cockpit_.live->samples()) : std::nullopt;
  const bool enabled = usage_ && usage_->claudeEnabled();
  const std::optional<double> percent = enabled ? usage_->claude().sessionPercent : std::nullopt;
  Shown shown{NavigatorUsageFooterTexts::fleetText(fleet), fleet.has_value(), enabled,
              enabled ? NavigatorUsageFooterTexts::sessionPercentText(percent) : QString(), percent.has_value()};
  // Most ticks change no figure at the precision shown: they touch no widget.
  if (shown_ && *shown_ == shown) return;
  shown_ = shown;
  fleet_->setText(shown.fleet);
  fleet_->setFont(shown.hasFleet ? DisplayFonts::tabularDigits(DisplayFonts::system(10, QFont::Medium)) : DisplayFonts::system(10));
  PlainLabel::setTextColor(fleet_, shown.hasFleet ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary());
  plan_->setVisible(enabled);
  if (isVisible()) logTimer_.start();
  if (!enabled) return;
  percent_->setText(shown.percent);
  PlainLabel::setTextColor(percent_, shown.hasPercent ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary());
}

QString NavigatorUsageFooter::fleetText() const { return fleet_->text(); }
bool NavigatorUsageFooter::showsMark() const { return !plan_->isHidden(); }
QString NavigatorUsageFooter::percentText() const { return showsMark() ? percent_->text() : QString(); }
NavigatorUsagePopover* NavigatorUsageFooter::popover() const { return popover_; }
bool NavigatorUsageFooter::popoverOpen() const { return popover_ && popover_->isVisible(); }

void NavigatorUsageFooter::toggle() {
  if (popoverOpen()) {
    popover_->hide();
    return;
  }
  if (!usage_) return;
  if (!popover_) {
    popover_ = new NavigatorUsagePopover(*usage_, this);
    popover_->installEventFilter(this);
  }
  popover_->openAbove(this);
}

bool NavigatorUsageFooter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == popover_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) logTimer_.start();
  return QWidget::eventFilter(watched, event);
}

void NavigatorUsageFooter::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  logTimer_.start();
}

void NavigatorUsageFooter::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) logTimer_.start();
}

void NavigatorUsageFooter::logFooter() const {
  if (!isVisible()) return;
  const QPoint at = mapToGlobal(rect().center());
  DebugLog::event(QStringLiteral("usage_footer"),
                  {{QStringLiteral("at"), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())},
                   {QStringLiteral("fleet"), fleetText()},
                   {QStringLiteral("mark"), showsMark() ? QStringLiteral("true") : QStringLiteral("false")},
                   {QStringLiteral("percent"), percentText()},
                   {QStringLiteral("popover"), popoverOpen() ? QStringLiteral("open") : QStringLiteral("closed")}});
}

void NavigatorUsageFooter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(0, 0, width(), 1), Theme::Colors::hairline());
  if (hovering_) painter.fillRect(QRect(0, 1, width(), kStripHeight), Theme::Colors::rowFill());
}

void NavigatorUsageFooter::enterEvent(QEnterEvent*) {
  hovering_ = true;
  NavigatorCursorStack::shared().push(this, Qt::PointingHandCursor);
  update();
}

void NavigatorUsageFooter::leaveEvent(QEvent*) {
  hovering_ = false;
  NavigatorCursorStack::shared().pop(this);
  update();
}

void NavigatorUsageFooter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  toggle();
}
