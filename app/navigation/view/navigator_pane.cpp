#include "navigation/view/navigator_pane.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "navigation/navigator_control_look.h"
#include "kit/navigator_hint_center.h"
#include "kit/widgets/navigator/navigator_hint_modifier.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {

constexpr int kPaneLeading = 8;
constexpr int kPaneTrailing = 4;
constexpr int kPaneSpacing = 5;
constexpr int kPaneChevronBox = 10;
constexpr int kPaneRowSpacing = 1;
constexpr int kPaneInset = 4;

QFont paneTitleFont() {
  QFont font = DisplayFonts::system(10, QFont::DemiBold);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 0.85);
  return font;
}

QFont paneCountFont() { return DisplayFonts::monospaced(10, QFont::Medium); }

// The header: painted whole, with the caller's actions as a child shown only under the pointer.
class NavigatorPaneHeader : public QWidget {
 public:
  NavigatorPaneHeader(NavigatorPane* pane, QWidget* actions, std::function<void()> onClick)
      : QWidget(pane), pane_(pane), actions_(actions), onClick_(std::move(onClick)) {
    setFixedHeight(NavigatorPane::headerHeight);
    setAttribute(Qt::WA_Hover);
    navigatorPointer(this);
    navigatorHint(this, QString(), std::nullopt, QString());
    if (actions_) {
      actions_->setParent(this);
      actions_->hide();
    }
  }

  void setHint(const QString& title, const QString& hint) {
    findChild<NavigatorHintModifier*>()->setHint(QStringLiteral("pane:") + title, title, hint);
  }
  bool hovering() const { return hovering_; }

 protected:
  bool event(QEvent* event) override {
    if (const auto hovering = NavigatorControlLook::hoverChange(event)) setHovering(*hovering);
    return QWidget::event(event);
  }
  void resizeEvent(QResizeEvent*) override { placeActions(); }
  void mousePressEvent(QMouseEvent* event) override {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) onClick_();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovering_) p.fillRect(rect(), Theme::Colors::rowFill());
    const qreal h = height();
    qreal x = kPaneLeading;
    Symbols::paint(p, pane_->isOpen() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                   QRectF(x + (kPaneChevronBox - 9) / 2.0, (h - 9) / 2, 9, 9), Theme::Colors::textTertiary());
    x += kPaneChevronBox + kPaneSpacing;
    const qreal titleRoom = std::max<qreal>(0, titleLimit() - x);
    const QFont title = paneTitleFont();
    const QFontMetricsF titleMetrics(title);
    const QString text = PlainTextPainter::singleLine(pane_->displayedTitle(), title, titleRoom,
                                                      PlainTextPainter::Elide::end);
    p.setFont(title);
    p.setPen(Theme::Colors::textSecondary());
    p.drawText(QPointF(x, (h + titleMetrics.ascent() - titleMetrics.descent()) / 2), text);
    x += titleMetrics.horizontalAdvance(text) + kPaneSpacing;
    if (const auto count = pane_->countText()) {
      const QFont font = paneCountFont();
      const QFontMetricsF metrics(font);
      const QRectF capsule(x, (h - metrics.height() - 2) / 2, metrics.horizontalAdvance(*count) + 10,
                           metrics.height() + 2);
      QPainterPath path;
      path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
      p.fillPath(path, Theme::Colors::rowFill());
      p.setFont(font);
      p.setPen(Theme::Colors::textTertiary());
      p.drawText(QPointF(capsule.left() + 5, (h + metrics.ascent() - metrics.descent()) / 2), *count);
    }
  }

 private:
  void setHovering(bool hovering) {
    if (hovering == hovering_) return;
    hovering_ = hovering;
    if (actions_) actions_->setVisible(hovering);
    placeActions();
    update();
  }
  // The title gives up width to the actions while they show.
  qreal titleLimit() const {
    qreal limit = width() - kPaneTrailing;
    if (actions_ && hovering_) limit -= actions_->sizeHint().width() + kPaneSpacing;
    if (const auto count = pane_->countText())
      limit -= QFontMetricsF(paneCountFont()).horizontalAdvance(*count) + 10 + kPaneSpacing;
    return limit;
  }
  void placeActions() {
    if (!actions_) return;
    const QSize size = actions_->sizeHint();
    actions_->setGeometry(width() - kPaneTrailing - size.width(), (height() - size.height()) / 2, size.width(),
                          size.height());
  }

  NavigatorPane* pane_;
  QWidget* actions_;
  std::function<void()> onClick_;
  bool hovering_ = false;
  bool pressed_ = false;
};

// The rows stacked 1 point apart inside 4-point margins (none at the top), laid out by hand so
// that a reload of hundreds of rows only moves what changed.
class NavigatorPaneColumn : public QWidget {
 public:
  explicit NavigatorPaneColumn(std::function<void()> relayout) : relayout_(std::move(relayout)) {}
  QSize minimumSizeHint() const override { return {0, contentHeight}; }
  QSize sizeHint() const override { return {0, contentHeight}; }
  int contentHeight = 0;

 protected:
  void resizeEvent(QResizeEvent*) override { relayout_(); }

 private:
  std::function<void()> relayout_;
};

}  // namespace

NavigatorPane::NavigatorPane(QString title, std::optional<int> count, QString hint, bool open, QWidget* actions,
                             Content content, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), count_(count), hint_(std::move(hint)), open_(open),
      actions_(actions), content_(std::move(content)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* header = new NavigatorPaneHeader(this, actions, [this] { toggle(); });
  header->setHint(title_, hint_);
  header_ = header;
  layout->addWidget(header_);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  column_ = new NavigatorPaneColumn([this] { layoutRows(); });
  column_->setAutoFillBackground(false);
  scroll_->setWidget(column_);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showRowsInView(); });
  scroll_->viewport()->installEventFilter(this);
  layout->addWidget(scroll_, 1);
  scroll_->setVisible(open_);
  if (open_) reload();
}

std::optional<QString> NavigatorPane::countText() const {
  if (!count_) return std::nullopt;
  return QString::number(*count_);
}

bool NavigatorPane::headerHovering() const { return static_cast<NavigatorPaneHeader*>(header_)->hovering(); }

QWidget* NavigatorPane::row(const QString& id) const { return rows_.value(id, nullptr); }

QWidget* NavigatorPane::rowWidget(const QString& id) {
  const auto at = index_.constFind(id);
  if (at == index_.cend()) return nullptr;
  Slot& slot = order_[*at];
  if (!slot.widget) {
    materialize(slot);
    place(slot);
  }
  return slot.widget;
}

QRect NavigatorPane::rowGeometry(const QString& id) const {
  const auto at = index_.constFind(id);
  if (at == index_.cend()) return {};
  const Slot& slot = order_[*at];
  return {kPaneInset, slot.y, rowWidth_, slot.height};
}

void NavigatorPane::setCount(std::optional<int> count) {
  count_ = count;
  header_->update();
}

void NavigatorPane::toggle() {
  NavigatorHintCenter::shared().hideNow();
  setOpen(!open_);
  if (onOpenChanged) onOpenChanged(open_);
}

void NavigatorPane::setOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  scroll_->setVisible(open_);
  header_->update();
  if (open_) reload();
}

void NavigatorPane::reload() {
  if (!open_ || !content_) return;
  std::vector<Slot> order;
  QHash<QString, size_t> index;
  index.reserve(static_cast<qsizetype>(order_.size()));
  std::vector<NavigatorPaneRow> entries = content_();
  order.reserve(entries.size());
  for (NavigatorPaneRow& entry : entries) {
    if (index.contains(entry.id)) continue;  // an id twice: the first one wins
    Slot slot{entry.id, 0, entry.height, std::move(entry.make), rows_.value(entry.id, nullptr)};
    if (slot.widget) {
      if (entry.refresh) entry.refresh(slot.widget);
      slot.make = {};
    } else if (slot.height <= 0) {
      materialize(slot);  // its height is known only from its widget
    }
    if (slot.height <= 0) {
      QWidget* widget = slot.widget;
      slot.height = widget->height() > 0 && widget->minimumHeight() == widget->maximumHeight()
                        ? widget->height()
                        : widget->sizeHint().height();
    }
    index.insert(slot.id, order.size());
    order.push_back(std::move(slot));
  }
  for (auto it = rows_.begin(); it != rows_.end();) {
    if (index.contains(it.key())) {
      ++it;
      continue;
    }
    std::erase(shown_, it.value());
    delete it.value();
    ++destroyed_;
    it = rows_.erase(it);
  }
  order_ = std::move(order);
  index_ = std::move(index);
  layoutRows();
}

QWidget* NavigatorPane::materialize(Slot& slot) {
  slot.widget = slot.make();
  slot.make = {};
  slot.widget->setParent(column_);
  slot.widget->hide();  // explicitly, so that showing the column does not show it
  rows_.insert(slot.id, slot.widget);
  ++made_;
  return slot.widget;
}

void NavigatorPane::place(Slot& slot) {
  const QRect geometry(kPaneInset, slot.y, rowWidth_, slot.height);
  if (slot.widget->geometry() != geometry) slot.widget->setGeometry(geometry);
}

// Only the offsets are computed for every row; widgets are touched only over the visible band.
void NavigatorPane::layoutRows() {
  auto* column = static_cast<NavigatorPaneColumn*>(column_);
  rowWidth_ = std::max(column->width() - 2 * kPaneInset, 0);
  int y = 0;
  for (Slot& slot : order_) {
    slot.y = y;
    y += slot.height + kPaneRowSpacing;
  }
  const int total = order_.empty() ? 0 : y - kPaneRowSpacing + kPaneInset;
  if (total != column->contentHeight) {
    column->contentHeight = total;
    column->updateGeometry();
  }
  showRowsInView();
}

// Rows meeting the viewport are made if new, placed at the current width and shown; the ones
// that left it are hidden. A hidden row costs next to nothing when its chrome changes or the
// pane is resized, while Qt walks every shown sibling of a dirty widget when it repaints.
void NavigatorPane::showRowsInView() {
  const int top = scroll_->verticalScrollBar()->value();
  const int bottom = top + scroll_->viewport()->height();
  const auto first = std::partition_point(order_.begin(), order_.end(),
                                          [top](const Slot& slot) { return slot.y + slot.height <= top; });
  std::vector<QWidget*> shown;
  for (auto it = first; it != order_.end() && it->y < bottom; ++it) {
    if (it->height <= 0) continue;
    QWidget* widget = it->widget ? it->widget : materialize(*it);
    place(*it);
    if (widget->isHidden()) widget->show();
    shown.push_back(widget);
  }
  for (QWidget* widget : shown_)
    if (std::find(shown.begin(), shown.end(), widget) == shown.end()) widget->hide();
  shown_ = std::move(shown);
}

bool NavigatorPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Resize) showRowsInView();
  return QWidget::eventFilter(watched, event);
}
