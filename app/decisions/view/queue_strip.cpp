#include "decisions/view/queue_strip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "decisions/view/counter_texts.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr qreal kTopGap = 12;  // the stack's spacing between the divider and the rows
constexpr qreal kRowSpacing = 3;

QFont queueTitleFont() {
  QFont f = DisplayFonts::system(11, QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
  return f;
}
QFont captionFont() { return DisplayFonts::system(DisplayFonts::TextStyle::caption2); }
QFont monoFont() { return DisplayFonts::monospaced(DisplayFonts::TextStyle::caption2); }
qreal lineHeight(const QFont& f) { return QFontMetricsF(f).lineSpacing(); }

}  // namespace

QueueStrip::QueueStrip(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  tick_.setInterval(1000);
  connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void QueueStrip::setQueue(const QList<PendingDecision>& queued, const QSet<QUuid>& disconnected) {
  const bool sizeChanged = std::min<qsizetype>(queued.size(), 4) != std::min<qsizetype>(queued_.size(), 4);
  queued_ = queued;
  disconnected_ = disconnected;
  setVisible(!queued_.isEmpty());
  if (queued_.isEmpty()) tick_.stop();
  else if (!tick_.isActive()) tick_.start();
  if (sizeChanged) updateGeometry();
  update();
}

QString QueueStrip::projectName(const QString& cwd) {
  const QStringList parts = cwd.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.isEmpty() ? cwd : parts.last();
}

QString QueueStrip::titleText() const {
  return localized(QStringLiteral("In Queue (count)")) + QStringLiteral(" (%1)").arg(queued_.size());
}

QString QueueStrip::moreText() const {
  if (queued_.size() < 4) return {};
  return localizedFormat(QStringLiteral("More Queued"), {QString::number(queued_.size() - 3)});
}

int QueueStrip::heightForWidth(int) const {
  if (queued_.isEmpty()) return 0;
  qreal h = 1 + kTopGap + lineHeight(queueTitleFont());
  const qreal row = qMax(lineHeight(captionFont()), lineHeight(monoFont()));
  h += rowCount() * (kRowSpacing + row);
  if (queued_.size() >= 4) h += kRowSpacing + lineHeight(captionFont());
  return qCeil(h);
}

void QueueStrip::paintEvent(QPaintEvent*) {
  if (queued_.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal w = width();
  painter.fillRect(QRectF(0, 0, w, 1), Theme::Colors::hairline());
  qreal y = 1 + kTopGap;
  PlainTextPainter::draw(painter, QRectF(0, y, w, lineHeight(queueTitleFont())), titleText(), queueTitleFont(),
                         Theme::Colors::cancel(), 1);
  y += lineHeight(queueTitleFont());
  const qreal row = qMax(lineHeight(captionFont()), lineHeight(monoFont()));
  for (qsizetype i = 0; i < rowCount(); ++i) {
    const PendingDecision& d = queued_[i];
    y += kRowSpacing;
    qreal x = 0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(disconnected_.contains(d.id) ? Theme::Colors::deny() : Theme::Colors::textTertiary());
    painter.drawEllipse(QRectF(x, y + row / 2 - 2.5, 5, 5));
    x += 5 + 6;
    const QString elapsed = CounterTexts::seconds(CounterTexts::elapsedSeconds(d.receivedAt));
    const qreal elapsedWidth = QFontMetricsF(captionFont()).horizontalAdvance(elapsed) + 1;
    auto put = [&](const QString& text, const QFont& font, const QColor& color, qreal maxWidth,
                   PlainTextPainter::Elide elide) {
      if (text.isEmpty()) return;
      const QString shown = PlainTextPainter::singleLine(text, font, maxWidth, elide);
      PlainTextPainter::draw(painter, QRectF(x, y, maxWidth, row), shown, font, color, 1, elide);
      x += QFontMetricsF(font).horizontalAdvance(shown) + 6;
    };
    const qreal limit = w - elapsedWidth - 6;
    put(projectName(d.cwd), monoFont(), Theme::Colors::always(), qMax<qreal>(0, limit - x), PlainTextPainter::Elide::end);
    const QString kind = d.kind == PendingDecision::Kind::question ? localized(QStringLiteral("Question")) : d.toolName;
    put(kind, captionFont(), Theme::Colors::textSecondary(), qMax<qreal>(0, limit - x), PlainTextPainter::Elide::end);
    put(d.summary, monoFont(), Theme::Colors::textTertiary(), qMax<qreal>(0, limit - x), PlainTextPainter::Elide::middle);
    PlainTextPainter::draw(painter, QRectF(w - elapsedWidth, y, elapsedWidth, row), elapsed, captionFont(),
                           Theme::Colors::textTertiary(), 1);
    y += row;
  }
  if (queued_.size() >= 4)
    PlainTextPainter::draw(painter, QRectF(0, y + kRowSpacing, w, lineHeight(captionFont())), moreText(),
                           captionFont(), Theme::Colors::textTertiary(), 1);
}
