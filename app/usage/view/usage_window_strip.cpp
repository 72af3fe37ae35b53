#include "usage/view/usage_window_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/display_fonts.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "usage/usage_format.h"
#include "usage/view/usage_tint.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

using StripItem = UsageWindowStrip::Item;

constexpr double kStripBarHeight = 7;

StripItem pastChip(const UsageWindow& window, qint64 maxTokens) {
  StripItem item;
  item.kind = StripItem::Kind::past;
  item.track = UsageWindowStrip::kPastTrack;
  item.fill = std::max(UsageWindowStrip::kMinimumFill, UsageWindowStrip::kPastTrack * static_cast<double>(window.tokens) /
                                                           static_cast<double>(maxTokens));
  item.fillColor = Theme::Colors::textSecondary;
  item.text = UsageFormat::tokens(window.tokens);
  item.help = localizedFormat(QStringLiteral("Window Strip Past Help"),
                              {UsageFormat::clock(window.start), UsageFormat::clock(window.end)});
  return item;
}

std::optional<StripItem> gap(const QDateTime& from, const QDateTime& to) {
  const double seconds = static_cast<double>(from.msecsTo(to)) / 1000.0;
  if (!(seconds > 1)) return std::nullopt;
  const bool isBreak = seconds > UsageWindowStrip::kBreakSeconds;
  StripItem item;
  item.kind = StripItem::Kind::gap;
  item.symbol = isBreak ? QStringLiteral("moon.zzz") : QStringLiteral("clock");
  item.text = isBreak ? QString() : DurationFormat::compact(seconds);
  item.help = isBreak ? localized(QStringLiteral("Window Strip Break Help"))
                      : localizedFormat(QStringLiteral("Window Strip Gap Help"), {DurationFormat::compact(seconds)});
  return item;
}

StripItem currentChip(std::optional<double> currentPercent, const std::optional<QDateTime>& resetsAt) {
  const double percent = currentPercent.value_or(0);
  StripItem item;
  item.kind = StripItem::Kind::current;
  item.track = UsageWindowStrip::kCurrentTrack;
  if (resetsAt) {
    item.fillColor = UsageTint::quota(percent);
    const double fraction = UsageTint::fill(percent);
    item.fill = item.fillColor ? (fraction >= 1 ? UsageWindowStrip::kCurrentTrack
                                                : std::max(UsageWindowStrip::kMinimumFill,
                                                           UsageWindowStrip::kCurrentTrack * fraction))
                               : 0;
    const std::optional<qint64> whole = UsageFormat::roundedInteger(percent);
    item.text = whole ? QString::number(*whole) + u'%' : QStringLiteral("\u2014");
  } else {
    item.text = QStringLiteral("\u2014");
  }
  item.help = localized(QStringLiteral("Window Strip Current Help"));
  return item;
}

void paintCapsule(QPainter& painter, const QRectF& rect, const QColor& color) {
  QPainterPath path;
  path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.fillPath(path, color);
}

void paintClock(QPainter& painter, const QRectF& rect, const QColor& color) {
  QPen pen(color, 1);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF face = rect.adjusted(0.5, 0.5, -0.5, -0.5);
  painter.drawEllipse(face);
  const QPointF centre = face.center();
  painter.drawLine(centre, QPointF(centre.x(), face.top() + face.height() * 0.22));
  painter.drawLine(centre, QPointF(face.right() - face.width() * 0.25, centre.y()));
}

// One drawn item: a bar over its text, or a gap's symbol over its duration.
class StripItemView : public QWidget {
 public:
  StripItemView(StripItem item, QWidget* parent) : QWidget(parent), item_(std::move(item)) {
    setToolTip(PlainTooltip::of(item_.help));
    const bool isGap = item_.kind == StripItem::Kind::gap;
    QFont font = DisplayFonts::system(isGap ? 7.5 : (item_.kind == StripItem::Kind::current ? 9.5 : 9),
                                      item_.kind == StripItem::Kind::current ? QFont::Bold : QFont::Medium);
    setFont(font);
    const int textWidth = fontMetrics().horizontalAdvance(item_.text);
    const int width = static_cast<int>(std::max<double>(isGap ? 10 : item_.track, textWidth)) +
                      (item_.kind == StripItem::Kind::current ? 6 : 0);
    setFixedSize(width, (isGap ? 10 : static_cast<int>(kStripBarHeight)) + 3 + fontMetrics().height() +
                            (isGap ? 2 : 0) + (item_.kind == StripItem::Kind::current ? 4 : 0));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = item_.kind == StripItem::Kind::current ? 2 : 0;
    const double top = inset;
    double textTop = top;
    if (item_.kind == StripItem::Kind::gap) {
      const QRectF symbol((width() - 9) / 2.0, top, 9, 9);
      const QColor color = Theme::Colors::textTertiary();
      if (item_.symbol == QStringLiteral("clock"))
        paintClock(painter, symbol, color);
      else
        Symbols::paint(painter, item_.symbol, symbol, color);
      textTop += 10;
      painter.setPen(color);
    } else {
      const QRectF track((width() - item_.track) / 2.0, top, item_.track, kStripBarHeight);
      paintCapsule(painter, track, Theme::Colors::rowFill());
      if (item_.fill > 0 && item_.fillColor) {
        QColor fill = (*item_.fillColor)();
        if (item_.kind == StripItem::Kind::past) fill.setAlphaF(0.85f);
        paintCapsule(painter, QRectF(track.topLeft(), QSizeF(item_.fill, kStripBarHeight)), fill);
      }
      textTop += kStripBarHeight + 3;
      painter.setPen(item_.kind == StripItem::Kind::current ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary());
    }
    painter.drawText(QRectF(0, textTop, width(), fontMetrics().height()), Qt::AlignHCenter | Qt::AlignTop, item_.text);
    if (item_.kind == StripItem::Kind::current) {
      QColor outline = Theme::Colors::accent();
      outline.setAlphaF(0.5f);
      painter.setPen(QPen(outline, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
  }

 private:
  StripItem item_;
};

QLabel* stripText(QWidget* parent, qreal size, QFont::Weight weight, const QString& text) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size, weight));
  PlainLabel::setTextColor(label, Theme::Colors::textTertiary());
  label->setText(text);
  return label;
}

}  // namespace

UsageWindowStrip::UsageWindowStrip(const QList<UsageWindow>& closedWindows, std::optional<double> currentPercent,
                                   std::optional<QDateTime> currentResetsAt, const QDateTime&, QWidget* parent)
    : QWidget(parent) {
  const QList<UsageWindow> past = closedWindows.mid(std::max<qsizetype>(closedWindows.size() - kPastCount, 0));
  empty_ = past.isEmpty() && !currentResetsAt;
  header_ = !past.isEmpty();
  if (!empty_) {
    qint64 maxTokens = 1;
    for (const UsageWindow& window : past) maxTokens = std::max(maxTokens, window.tokens);
    for (qsizetype i = 0; i < past.size(); ++i) {
      items_.append(pastChip(past[i], maxTokens));
      const QDateTime until = i + 1 < past.size() ? past[i + 1].start
                              : currentResetsAt   ? currentResetsAt->addSecs(-kWindowSeconds)
                                                  : past[i].end;
      if (const std::optional<StripItem> pause = gap(past[i].end, until)) items_.append(*pause);
    }
    items_.append(currentChip(currentPercent, currentResetsAt));
    if (currentResetsAt)
      next_ = localized(QStringLiteral("Window Strip Next")) + u' ' + UsageFormat::clock(*currentResetsAt);
  }
  build();
}

void UsageWindowStrip::build() {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(6);
  if (empty_) {
    stack->addWidget(stripText(this, 10.5, QFont::Normal, localized(QStringLiteral("Window Strip Empty"))));
    return;
  }
  if (header_) {
    auto* header = new QHBoxLayout;
    header->setSpacing(0);
    for (const char* key : {"Window Strip Past Label", "Window Strip Current Label"}) {
      QLabel* label = stripText(this, 8.5, QFont::DemiBold, localized(QString::fromLatin1(key)));
      QFont font = label->font();
      font.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
      label->setFont(font);
      header->addWidget(label);
      if (header->count() == 1) header->addSpacerItem(new QSpacerItem(12, 0, QSizePolicy::Expanding));
    }
    stack->addLayout(header);
  }
  auto* row = new QHBoxLayout;
  row->setSpacing(6);
  row->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  for (const StripItem& item : items_) row->addWidget(new StripItemView(item, this), 0, Qt::AlignBottom);
  stack->addLayout(row);
  if (!next_.isEmpty()) {
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    line->setAlignment(Qt::AlignLeft);
    QLabel* lead = stripText(this, 9.5, QFont::Normal, localized(QStringLiteral("Window Strip Next")) + u' ');
    QLabel* time = stripText(this, 9.5, QFont::Bold, next_.mid(lead->text().size()));
    for (QLabel* label : {lead, time}) {
      label->setToolTip(localized(QStringLiteral("Window Strip Next Help")));
      line->addWidget(label);
    }
    stack->addLayout(line);
  }
}
