#include "navigation/view/workbench/session_row_content.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include "card/view/cache_bar_view.h"
#include "card/view/context_bar_view.h"
#include "kit/display_fonts.h"
#include "kit/widgets/symbols.h"
#include "navigation/view/navigator_badge.h"
#include "navigation/view/navigator_disclosure.h"
#include "kit/widgets/session_program_icon.h"
#include "kit/text/outside_text.h"

namespace {

constexpr int kSessionLineHeight = 16;
constexpr int kSessionBarHeight = 3;
constexpr int kSessionBarGap = 3;
constexpr int kSessionBarIndent = 18;
constexpr qreal kSessionSpacing = 4;

const QFont& sessionNameFont() {
  static const QFont font = DisplayFonts::system(12);
  return font;
}

CacheBarExplainer::Inputs cacheInputs(const SessionRowLook::Card& card) {
  if (!card.cacheBar.armedAt) return {};
  return {card.cacheBar.armedAt, card.cacheBar.ttl, card.cacheBar.resumeCost(), card.cacheBar.invalidatedBy};
}

}  // namespace

SessionRowContent::SessionRowContent(const SessionRowLook& look, const std::optional<TendrelContextAudit>& audit,
                                     QWidget* parent)
    : QWidget(parent), look_(look) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  applyBars(audit);
}

void SessionRowContent::apply(const SessionRowLook& look, const std::optional<TendrelContextAudit>& audit) {
  const bool resized = look.height() != look_.height();
  look_ = look;
  applyBars(audit);
  if (resized) updateGeometry();
  update();
}

qreal SessionRowContent::lineOpacity() const { return look_.card && look_.card->isDeferred ? sleepingOpacity : 1; }

QSize SessionRowContent::sizeHint() const {
  int height = kSessionLineHeight;
  if (context_) height += kSessionBarGap + kSessionBarHeight;
  if (cache_) height += kSessionBarGap + kSessionBarHeight;
  return {0, height};
}

// The bars of an agent row, made, refreshed or dropped; an armed and an unarmed cache bar are two
// views, as on the card, so that arming or disarming closes an open explainer.
void SessionRowContent::applyBars(const std::optional<TendrelContextAudit>& audit) {
  const bool agent = look_.isAgentRow();
  const bool showsContext = agent && look_.card->usage.has_value();
  if (showsContext) {
    const SessionRowLook::Card& card = *look_.card;
    const ContextBarView::Inputs inputs{card.usage, card.cacheBar.lastInput, card.cacheBar.lastOutput, card.modelLabel,
                                        audit};
    if (!context_) context_ = new ContextBarView(inputs, QSize(1, kSessionBarHeight), std::nullopt, this);
    if (context_->inputs() != inputs) context_->setInputs(inputs);
    context_->show();
  } else {
    delete context_;
    context_ = nullptr;
  }
  if (agent) {
    const CacheBarExplainer::Inputs inputs = cacheInputs(*look_.card);
    if (cache_ && cache_->inputs().armedAt.has_value() != inputs.armedAt.has_value()) {
      delete cache_;
      cache_ = nullptr;
    }
    if (!cache_)
      cache_ = new CacheBarView(inputs, QSize(1, kSessionBarHeight), Theme::Colors::hairline(), Theme::Colors::alarm(),
                                this);
    if (cache_->inputs() != inputs) cache_->setInputs(inputs);
    cache_->show();
  } else {
    delete cache_;
    cache_ = nullptr;
  }
  // The bars are widgets of their own: a sleeping card fades them with one effect on each.
  for (QWidget* bar : std::initializer_list<QWidget*>{context_, cache_}) {
    if (!bar) continue;
    const bool fade = lineOpacity() < 1;
    if (fade && !bar->graphicsEffect()) {
      auto* effect = new QGraphicsOpacityEffect(bar);
      effect->setOpacity(sleepingOpacity);
      bar->setGraphicsEffect(effect);
    } else if (!fade && bar->graphicsEffect()) {
      bar->setGraphicsEffect(nullptr);
    }
  }
  placeBars();
}

void SessionRowContent::placeBars() {
  const int width = std::max(1, this->width() - kSessionBarIndent);
  int y = kSessionLineHeight + kSessionBarGap;
  for (QWidget* bar : std::initializer_list<QWidget*>{context_, cache_}) {
    if (!bar) continue;
    bar->setGeometry(kSessionBarIndent, y, width, kSessionBarHeight);
    y += kSessionBarHeight + kSessionBarGap;
  }
}

void SessionRowContent::resizeEvent(QResizeEvent*) { placeBars(); }

// The name starts after the place of a disclosure, the dot and, on a terminal or card row, the icon.
qreal SessionRowContent::nameX() const {
  const qreal icon = look_.row.kind == NavigatorRowKind::terminalChild || look_.card ? 15 + kSessionSpacing : 0;
  return NavigatorDisclosure::boxWidth + kSessionSpacing + 5 + kSessionSpacing + icon;
}

// Names first: the tag's badge shows only where the whole name leaves it room.
std::optional<NavigatorBadgeLook> SessionRowContent::shownBadge() const {
  if (!look_.tag) return std::nullopt;
  const NavigatorBadgeLook badge = SessionRowLook::ambrelBadge(*look_.tag);
  const qreal nameWidth = QFontMetricsF(sessionNameFont()).horizontalAdvance(look_.name);
  const int whole = NavigatorBadge::idealSize(badge.text, badge.icon.has_value()).width();
  if (fitNavigatorBadge(width() - nameX() - kSessionSpacing, nameWidth, whole, std::nullopt) == NavigatorBadgeForm::hidden)
    return std::nullopt;
  return badge;
}

QString SessionRowContent::shownName() const {
  const std::optional<NavigatorBadgeLook> badge = shownBadge();
  const qreal badgeWidth =
      badge ? NavigatorBadge::idealSize(badge->text, badge->icon.has_value()).width() + kSessionSpacing : 0;
  return QFontMetricsF(sessionNameFont()).elidedText(OutsideText::oneLine(look_.name), Qt::ElideRight,
                                                     std::max<qreal>(0, width() - nameX() - badgeWidth));
}

void SessionRowContent::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(lineOpacity());
  const qreal mid = kSessionLineHeight / 2.0;
  qreal x = NavigatorDisclosure::boxWidth + kSessionSpacing;
  p.setPen(Qt::NoPen);
  p.setBrush(look_.dot());
  p.drawEllipse(QRectF(x, mid - 2.5, 5, 5));
  x += 5 + kSessionSpacing;
  if (look_.row.kind == NavigatorRowKind::terminalChild) {
    Symbols::paint(p, QStringLiteral("terminal"), QRectF(x + 2.5, mid - 5, 10, 10), Theme::Colors::textSecondary());
    x += 15 + kSessionSpacing;
  } else if (look_.card) {
    SessionProgramIcon::paint(p, QRectF(x + 1, mid - 6.5, 13, 13), look_.card->program.isShell());
    x += 15 + kSessionSpacing;
  }
  const QFontMetricsF metrics(sessionNameFont());
  const std::optional<NavigatorBadgeLook> badge = shownBadge();
  const QSize badgeSize = badge ? NavigatorBadge::idealSize(badge->text, badge->icon.has_value()) : QSize();
  const QString name = shownName();
  p.setFont(sessionNameFont());
  p.setPen(Theme::Colors::textPrimary());
  p.drawText(QPointF(x, mid + (metrics.ascent() - metrics.descent()) / 2), name);
  if (!badge) return;
  x += metrics.horizontalAdvance(name) + kSessionSpacing;
  NavigatorBadge::paint(p, QRectF(QPointF(x, mid - badgeSize.height() / 2.0), QSizeF(badgeSize)), badge->text,
                        badge->fill(), badge->ink(), badge->icon);
}
