#include "decisions/view/tab_chip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {

constexpr qreal kChipPadX = 8;
constexpr qreal kChipPadY = 5;
constexpr qreal kChipGap = 4;
constexpr qreal kChipRadius = 6;

QFont labelFont(bool current) { return DisplayFonts::system(12, current ? QFont::DemiBold : QFont::Normal); }
QFont numberFont() { return DisplayFonts::monospaced(9, QFont::Bold); }

}  // namespace

TabChip::TabChip(QWidget* parent) : TapWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

void TabChip::setContent(const Content& content) {
  if (content == content_) return;
  content_ = content;
  updateGeometry();
  update();
}

qreal TabChip::markWidth() const {
  if (content_.answered) return 9;
  if (content_.number) return QFontMetricsF(numberFont()).horizontalAdvance(QString::number(*content_.number));
  return 0;
}

QSize TabChip::sizeHint() const {
  const QFontMetricsF label(labelFont(content_.current));
  const qreal mark = markWidth();
  const qreal w = 2 * kChipPadX + (mark > 0 ? mark + kChipGap : 0) + label.horizontalAdvance(content_.label);
  return {qCeil(w), qCeil(label.height() + 2 * kChipPadY)};
}

void TabChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.5);
  const QRectF r(rect());
  const qreal line = content_.current ? 1.5 : 1;
  const qreal inset = line / 2;
  painter.setPen(QPen(content_.current ? Theme::Colors::always() : Theme::Colors::hairline(), line));
  painter.setBrush(content_.current ? Theme::withOpacity(Theme::Colors::always(), 0.22) : Theme::Colors::rowFill());
  painter.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), kChipRadius - inset, kChipRadius - inset);

  qreal x = kChipPadX;
  const qreal mark = markWidth();
  if (content_.answered) {
    Symbols::paint(painter, QStringLiteral("checkmark"), QRectF(x, (r.height() - 9) / 2, 9, 9),
                   Theme::Colors::allow());
  } else if (content_.number) {
    painter.setFont(numberFont());
    painter.setPen(Theme::Colors::textTertiary());
    painter.drawText(QRectF(x, 0, mark, r.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::number(*content_.number));
  }
  if (mark > 0) x += mark + kChipGap;
  const QFont font = labelFont(content_.current);
  painter.setFont(font);
  painter.setPen(content_.current ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary());
  const QString text = QFontMetricsF(font).elidedText(content_.label, Qt::ElideRight, r.width() - x - kChipPadX);
  painter.drawText(QRectF(x, 0, r.width() - x - kChipPadX, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
}
