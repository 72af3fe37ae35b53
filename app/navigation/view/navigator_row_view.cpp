#include "navigation/view/navigator_row_view.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "navigation/navigator_control_look.h"
#include "navigation/view/navigator_drag_handle.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "navigation/view/navigator_action_button.h"
#include "navigation/view/navigator_sync_badges.h"
#include "navigation/navigator_text_widths.h"
#include "kit/display_fonts.h"
#include "kit/widgets/icon_button.h"

namespace {

constexpr int kRowViewSpacing = 4;
constexpr int kRailEdge = 3;
constexpr int kMetaEdge = 6;  // the meta's trailing gap, the trailing pad of a row without a rail
constexpr int kRailSpacing = 1;
constexpr int kGripX = 2;

const QFont& rowMetaFont() {
  static const QFont font = DisplayFonts::monospaced(10);
  return font;
}

void fillRowShape(QPainter& p, const QRectF& rect, qreal radius, const QColor& color) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  p.fillPath(path, color);
}

QColor rowAccentColor(NavigatorRowAccent accent) {
  return accent == NavigatorRowAccent::cold ? Theme::Colors::tendrelColdSurface() : Theme::Colors::tendrelSurface();
}

}  // namespace

NavigatorRowView::NavigatorRowView(NavigatorRowChrome chrome, QWidget* content, NavigatorMenuBuilder menu,
                                   QWidget* parent)
    : QWidget(parent), chrome_(std::move(chrome)), content_(content), menu_(std::move(menu)) {
  setAttribute(Qt::WA_Hover);
  content_->setParent(this);
  hint_ = optionalNavigatorRowHint(this, chrome_.id, chrome_.hintTitle, chrome_.hint);
  setFixedHeight(qRound(chrome_.height));
  measureMeta();
  applyExtras();
}

NavigatorRowView::~NavigatorRowView() = default;

void NavigatorRowView::setChrome(NavigatorRowChrome chrome) {
  chrome_ = std::move(chrome);
  hint_->setHint(chrome_.id, chrome_.hintTitle, chrome_.hint);
  if (height() != qRound(chrome_.height)) setFixedHeight(qRound(chrome_.height));
  measureMeta();
  applyExtras();
  layoutChildren();
  update();
}

void NavigatorRowView::setMenu(NavigatorMenuBuilder menu) {
  menu_ = std::move(menu);
  if (menuButton_) menuButton_->setRow(chrome_.id, menu_);
}

// The parts that come and go with the chrome: grip, badges, rail buttons and the muted fade.
void NavigatorRowView::applyExtras() {
  if (chrome_.drag) {
    if (!handle_) handle_ = new NavigatorDragHandle(*chrome_.drag, this);
    handle_->setDrag(*chrome_.drag);
    handle_->setVisible(hovering_);
  } else if (handle_) {
    delete handle_;
    handle_ = nullptr;
  }
  if (chrome_.showsSync()) {
    if (!badges_) badges_ = new NavigatorSyncBadges(*chrome_.syncMeta, this);
    badges_->setMeta(*chrome_.syncMeta);
    badges_->show();
  } else if (badges_) {
    badges_->hide();
  }
  if (rail_) ensureRail();
  if (chrome_.isMuted != (graphicsEffect() != nullptr)) {
    if (chrome_.isMuted) {
      auto* fade = new QGraphicsOpacityEffect(this);
      fade->setOpacity(mutedOpacity);
      setGraphicsEffect(fade);
    } else {
      setGraphicsEffect(nullptr);
    }
  }
}

// Built on the first hover (most rows are never hovered); buttons follow the actions in place.
void NavigatorRowView::ensureRail() {
  if (chrome_.railWidth() == 0 && !rail_) return;
  if (!rail_) rail_ = new QWidget(this);
  const auto& actions = chrome_.actions;
  while (buttons_.size() > actions.size()) {
    delete buttons_.back();
    buttons_.pop_back();
  }
  for (size_t i = 0; i < actions.size(); ++i) {
    if (i < buttons_.size())
      NavigatorActionButton::bind(*buttons_[i], actions[i]);
    else
      buttons_.push_back(NavigatorActionButton::make(actions[i], rail_));
  }
  if (chrome_.showsMenu && !menuButton_) menuButton_ = new NavigatorRowMenu(chrome_.id, menu_, rail_);
  if (!chrome_.showsMenu && menuButton_) {
    delete menuButton_;
    menuButton_ = nullptr;
  }
  if (menuButton_) menuButton_->setRow(chrome_.id, menu_);
  int x = 0;
  for (IconButton* button : buttons_) {
    button->move(x, 0);
    button->show();
    x += NavigatorActionButton::side + kRailSpacing;
  }
  if (menuButton_) {
    menuButton_->move(x, 0);
    menuButton_->show();
    x += NavigatorRowMenu::buttonWidth;
  } else if (x > 0) {
    x -= kRailSpacing;
  }
  rail_->resize(x, NavigatorActionButton::side);
  rail_->setVisible(showsRail());
  layoutChildren();
}

void NavigatorRowView::setHovering(bool hovering) {
  if (hovering == hovering_) return;
  hovering_ = hovering;
  if (hovering) ensureRail();
  if (rail_) rail_->setVisible(showsRail());
  if (handle_) handle_->setVisible(hovering);
  update();
}

bool NavigatorRowView::event(QEvent* event) {
  if (const auto hovering = NavigatorControlLook::hoverChange(event)) setHovering(*hovering);
  // A pointer back on a row its hint let go of (Qt gave it no new enter) draws it hovered again.
  if (event->type() == QEvent::HoverMove && !hovering_) setHovering(true);
  return QWidget::event(event);
}

qreal NavigatorRowView::metaWidth() const { return metaWidth_; }

// Measured once per chrome: layout and paint ask for it several times on every rebuild.
void NavigatorRowView::measureMeta() {
  static NavigatorTextWidths widths(rowMetaFont());
  metaWidth_ = chrome_.meta ? std::ceil(widths.of(*chrome_.meta)) : 0;
}

// The meta shows only while the rail hides, so it lies over the rail's reserved width and reaches
// past it only when wider. The sync badges show beside the rail and stay left of it and the meta.
int NavigatorRowView::syncBadgesRight() const {
  const int railLeft = width() - chrome_.trailingPad();
  if (!chrome_.meta) return railLeft;
  return std::min(railLeft, int(std::floor(metaRect().left())) - kRowViewSpacing);
}

// Where the trailing cluster (sync badges and meta) begins.
int NavigatorRowView::clusterLeft() const {
  if (chrome_.showsSync() && badges_) return syncBadgesRight() - badges_->sizeHint().width();
  const int railLeft = width() - chrome_.trailingPad();
  return chrome_.meta ? std::min(railLeft, int(std::floor(metaRect().left()))) : railLeft;
}

QRectF NavigatorRowView::metaRect() const {
  if (!chrome_.meta) return {};
  const qreal w = metaWidth();
  return QRectF(width() - kMetaEdge - w, 0, w, height());
}

void NavigatorRowView::resizeEvent(QResizeEvent*) { layoutChildren(); }

void NavigatorRowView::layoutChildren() {
  const int w = width();
  const int h = height();
  const int contentX = chrome_.contentInset();
  const int available = std::max(0, clusterLeft() - contentX - (chrome_.showsCluster() ? kRowViewSpacing : 0));
  const QSize hint = content_->sizeHint();
  const bool grows = content_->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
  const int contentW = grows || !hint.isValid() ? available : std::min(available, hint.width());
  const int contentH = hint.isValid() ? std::min(h, hint.height()) : h;
  content_->setGeometry(contentX, (h - contentH) / 2, contentW, contentH);
  if (badges_ && chrome_.showsSync()) {
    const QSize size = badges_->sizeHint();
    badges_->setGeometry(syncBadgesRight() - size.width(), (h - size.height()) / 2, size.width(), size.height());
  }
  if (handle_) handle_->move(kGripX, (h - NavigatorDragHandle::gripHeight) / 2);
  if (rail_) rail_->move(w - kRailEdge - rail_->width(), (h - rail_->height()) / 2);
}

QRect NavigatorRowView::railButtonRect(size_t index) const {
  const int step = NavigatorActionButton::side + kRailSpacing;
  const int count = static_cast<int>(chrome_.actions.size());
  int railWidth = count * step + (chrome_.showsMenu ? NavigatorRowMenu::buttonWidth : (count > 0 ? -kRailSpacing : 0));
  railWidth = std::max(railWidth, 0);
  const int x = width() - kRailEdge - railWidth + static_cast<int>(index) * step;
  const int w = static_cast<int>(index) < count ? NavigatorActionButton::side : NavigatorRowMenu::buttonWidth;
  return {x, (height() - NavigatorActionButton::side) / 2, w, NavigatorActionButton::side};
}

bool NavigatorRowView::hitsShape(const QPointF& point) const {
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), radius, radius);
  return shape.contains(point);
}

void NavigatorRowView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton && hitsShape(event->position());
  event->accept();
}

void NavigatorRowView::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && hitsShape(event->position());
  pressed_ = false;
  event->accept();
  if (!click) return;
  NavigatorHintCenter::shared().hideNow();
  if (chrome_.onTap) chrome_.onTap();
}

std::unique_ptr<QMenu> NavigatorRowView::buildMenu() const {
  if (!chrome_.showsMenu) return nullptr;
  auto menu = std::make_unique<QMenu>();
  if (menu_) menu_(*menu);
  return menu;
}

void NavigatorRowView::contextMenuEvent(QContextMenuEvent* event) {
  auto menu = buildMenu();
  if (!menu) {
    event->ignore();
    return;
  }
  event->accept();
  QMenu* shown = menu.release();
  shown->setAttribute(Qt::WA_DeleteOnClose);
  shown->popup(event->globalPos());
}

void NavigatorRowView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bounds(rect());
  const qreal h = bounds.height();
  if (chrome_.isFavorite) fillRowShape(p, bounds, radius, Theme::withOpacity(Theme::Colors::cancel(), 0.16));
  if (chrome_.isSelected)
    fillRowShape(p, bounds, radius, Theme::withOpacity(Theme::Colors::accent(), 0.12));
  else if (hovering_)
    fillRowShape(p, bounds, radius, Theme::Colors::rowFill());
  for (int level = 0; level < chrome_.depth; ++level)
    p.fillRect(QRectF(chrome_.guideX(level), 0, 1, h), Theme::Colors::hairline());
  if (chrome_.isSelected) fillRowShape(p, QRectF(0, 3, 2, h - 6), 1, Theme::Colors::accent());
  if (chrome_.accent != NavigatorRowAccent::none)
    fillRowShape(p, QRectF(chrome_.accentRailX(), 2, 3, h - 4), 1.5, rowAccentColor(chrome_.accent));
  if (chrome_.meta && !showsRail()) {
    const QRectF meta = metaRect();
    const QFontMetricsF metrics(rowMetaFont());
    p.setFont(rowMetaFont());
    p.setPen(chrome_.metaTint ? (*chrome_.metaTint)() : Theme::Colors::textTertiary());
    p.drawText(QPointF(meta.left(), (h + metrics.ascent() - metrics.descent()) / 2), *chrome_.meta);
  }
}
