#include "card/view/terminal_drawer_strip.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include "card/view/cockpit_card_state.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

TerminalDrawerStrip::TerminalDrawerStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("cardDrawerStrip"));
  setCursor(Qt::PointingHandCursor);
  setToolTip(PlainTooltip::of(localized(QStringLiteral("Terminal Drawer Toggle Help"))));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setState(0, false);
  // Long enough for the card's layout to have placed the strip after a change.
  logTimer_.setSingleShot(true);
  logTimer_.setInterval(150);
  connect(&logTimer_, &QTimer::timeout, this, &TerminalDrawerStrip::logStrip);
}

void TerminalDrawerStrip::setState(int children, bool open) {
  const QString title = localizedFormat(QStringLiteral("Terminal Drawer Title"), {QString::number(std::max(1, children))});
  if (title == title_ && open == open_) return;
  title_ = title;
  open_ = open;
  update();
  if (isVisible()) logTimer_.start();
}

void TerminalDrawerStrip::setLook(bool supervised, bool cold) {
  if (supervised == supervised_ && cold == cold_) return;
  supervised_ = supervised;
  cold_ = cold;
  update();
}

QColor TerminalDrawerStrip::fill() const {
  if (!supervised_) return Theme::Colors::rowFill();
  return Theme::withOpacity(cold_ ? Theme::Colors::coldTrack() : Theme::Colors::tendrelTrack(), 0.35);
}

QSize TerminalDrawerStrip::sizeHint() const { return {240, QFontMetrics(font()).height() + 12}; }
QSize TerminalDrawerStrip::minimumSizeHint() const { return {60, sizeHint().height()}; }

namespace {

constexpr int kStripTitleX = 22;
constexpr int kStripChevron = 9;

QFont stripTitleFont(QFont font) {
  font.setPointSizeF(11);
  font.setWeight(QFont::Medium);
  return font;
}

QFont stripKeyFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(10);
  return font;
}

}  // namespace

int TerminalDrawerStrip::keyWidth() const {
  return QFontMetrics(stripKeyFont()).horizontalAdvance(localized(QStringLiteral("Terminal Drawer Shortcut")));
}

// The title comes first: the key shows only where the whole title leaves it room.
bool TerminalDrawerStrip::showsKey() const {
  const int right = width() - 8 - kStripChevron;
  const int title = QFontMetrics(stripTitleFont(font())).horizontalAdvance(title_);
  return kStripTitleX + title + 4 + keyWidth() + 4 <= right;
}

QString TerminalDrawerStrip::shownTitle() const {
  const int right = width() - 8 - kStripChevron;
  const int titleRoom = std::max(0, right - (showsKey() ? 4 + keyWidth() + 4 : 4) - kStripTitleX);
  return QFontMetrics(stripTitleFont(font())).elidedText(title_, Qt::ElideRight, titleRoom);
}

void TerminalDrawerStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill());
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
  const QColor text = CockpitCardState::textSecondary(supervised_, cold_);
  const QColor hint = CockpitCardState::textTertiary(supervised_, cold_);
  const qreal middle = height() / 2.0;
  Symbols::paint(painter, QStringLiteral("terminal"), QRectF(8, middle - 5, 10, 10), text);
  painter.setFont(stripTitleFont(font()));
  painter.setPen(text);
  const int chevron = kStripChevron;
  const int right = width() - 8 - chevron;
  painter.drawText(QRectF(kStripTitleX, 0, std::max(0, right - kStripTitleX), height()), Qt::AlignVCenter | Qt::AlignLeft,
                   shownTitle());
  if (showsKey()) {
    painter.setFont(stripKeyFont());
    painter.setPen(hint);
    const int key = keyWidth();
    painter.drawText(QRectF(right - 4 - key, 0, key + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     localized(QStringLiteral("Terminal Drawer Shortcut")));
  }
  Symbols::paint(painter, open_ ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
                 QRectF(right, middle - chevron / 2.0, chevron, chevron), hint);
}

void TerminalDrawerStrip::mousePressEvent(QMouseEvent* event) {
  click_.press(event);
}

void TerminalDrawerStrip::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = click_.release(event, rect());
  if (click && onToggle) onToggle();
}

void TerminalDrawerStrip::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  logTimer_.start();
}

void TerminalDrawerStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (isVisible()) logTimer_.start();
}

void TerminalDrawerStrip::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (isVisible()) logTimer_.start();
}

void TerminalDrawerStrip::logStrip() const {
  if (!isVisible()) return;
  const QPoint at = mapToGlobal(rect().center());
  DebugLog::event(QStringLiteral("terminal_drawer_strip"),
                  {{QStringLiteral("card"), cardId_.toString(QUuid::WithoutBraces)},
                   {QStringLiteral("at"), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())},
                   {QStringLiteral("open"), open_ ? QStringLiteral("true") : QStringLiteral("false")}});
}
