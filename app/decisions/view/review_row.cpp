#include "decisions/view/review_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "kit/widgets/plain_text_painter.h"
#include "decisions/view/question_card_model.h"
#include "kit/widgets/symbols.h"
#include "decisions/view/row_metrics.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

namespace {

using RowMetrics::kRadius;
using RowMetrics::kPadX;
using RowMetrics::kPadY;
using RowMetrics::kGap;
constexpr qreal kDisc = 30;

QFont reviewTitleFont() {
  QFont f = DisplayFonts::system(11, QFont::Bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  return f;
}
QFont summaryFont() { return DisplayFonts::serifSemibold(16); }
QFont editFont() { return DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold); }
qreal cursorSize() { return DisplayFonts::styleSize(DisplayFonts::TextStyle::caption2); }
QString editText() { return localized(QStringLiteral("Edit Answer")); }

}  // namespace

ReviewRow::ReviewRow(QWidget* parent) : TapWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ReviewRow::setContent(const Content& content) {
  if (content == content_) return;
  content_ = content;
  updateGeometry();
  update();
}

qreal ReviewRow::summaryWidth(int width) const {
  qreal w = width - 2 * kPadX - kDisc - 2 * kGap - QFontMetricsF(editFont()).horizontalAdvance(editText());
  if (content_.typed) w -= cursorSize() + 6;
  return qMax<qreal>(40, w);
}

int ReviewRow::heightForWidth(int width) const {
  const qreal title = QFontMetricsF(reviewTitleFont()).height();
  const qreal summary = PlainTextPainter::height(content_.summary, summaryFont(), summaryWidth(width), 0);
  return qCeil(qMax(kDisc, title + 2 + summary) + 2 * kPadY);
}

void ReviewRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(content_.hookConnected ? 1 : 0.5);
  const QRectF r(rect());
  QPainterPath shape;
  shape.addRoundedRect(r, kRadius, kRadius);
  painter.setClipPath(shape);
  painter.fillPath(shape, Theme::Colors::rowFill());

  const QRectF disc(kPadX, (r.height() - kDisc) / 2, kDisc, kDisc);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QuestionCardModel::tint(content_.position)());
  painter.drawEllipse(disc);
  Symbols::paint(painter, QStringLiteral("checkmark"), disc.adjusted(8.5, 8.5, -8.5, -8.5), Theme::Colors::onTint());

  const qreal x = kPadX + kDisc + kGap;
  const qreal sw = summaryWidth(width());
  const qreal titleH = QFontMetricsF(reviewTitleFont()).height();
  const qreal summaryH = PlainTextPainter::height(content_.summary, summaryFont(), sw, 0);
  const qreal top = (r.height() - titleH - 2 - summaryH) / 2;
  const qreal columnW = sw + (content_.typed ? cursorSize() + 6 : 0);
  painter.setFont(reviewTitleFont());
  painter.setPen(Theme::Colors::textSecondary());
  painter.drawText(QRectF(x, top, columnW, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                   PlainTextPainter::singleLine(content_.title, reviewTitleFont(), columnW, PlainTextPainter::Elide::end));
  qreal sx = x;
  if (content_.typed) {
    const qreal s = cursorSize();
    Symbols::paint(painter, QStringLiteral("text.cursor"), QRectF(sx, top + titleH + 2 + (QFontMetricsF(summaryFont()).ascent() - s), s, s),
                   Theme::Colors::textTertiary());
    sx += s + 6;
  }
  PlainTextPainter::draw(painter, QRectF(sx, top + titleH + 2, sw, summaryH), content_.summary, summaryFont(),
                         Theme::Colors::textPrimary(), 0);

  painter.setFont(editFont());
  painter.setPen(Theme::Colors::always());
  painter.drawText(QRectF(0, 0, r.width() - kPadX, r.height()), Qt::AlignVCenter | Qt::AlignRight, editText());

  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
}
