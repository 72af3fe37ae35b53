#include "decisions/view/command_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {

constexpr int kBlockPad = 8;

QFont commandFont() { return DisplayFonts::monospaced(DisplayFonts::TextStyle::callout); }

}  // namespace

int CommandBlock::commandMaxHeight() {
  static const int height = [] {
    const QFontMetricsF metrics(commandFont());
    return qCeil((metrics.ascent() + metrics.descent() + metrics.leading()) * 4) + 2;
  }();
  return height;
}

CommandBlock::CommandBlock(QWidget* parent) : QWidget(parent), text_(new QTextEdit(this)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  text_->setReadOnly(true);
  text_->setAcceptRichText(false);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFrameStyle(0);
  text_->setFont(commandFont());
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  text_->document()->setDocumentMargin(0);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->viewport()->setAutoFillBackground(false);
  text_->setAutoFillBackground(false);
  text_->setFocusPolicy(Qt::NoFocus);
}

void CommandBlock::setCommand(const QString& text) {
  // The colour is set on every call so that an appearance change reaches it with the next state.
  QPalette palette = text_->palette();
  palette.setColor(QPalette::Text, Theme::Colors::textPrimary());
  text_->setPalette(palette);
  if (text == text_->toPlainText()) return;
  text_->setPlainText(text);
  remeasure();
  updateGeometry();
}

QString CommandBlock::command() const { return text_->toPlainText(); }

bool CommandBlock::scrolls() const { return measured_ > commandMaxHeight(); }

qreal CommandBlock::measure(int textWidth) const {
  QTextDocument doc;
  doc.setDocumentMargin(0);
  doc.setDefaultFont(commandFont());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(option);
  doc.setPlainText(text_->toPlainText());
  doc.setTextWidth(qMax(10, textWidth));
  return doc.size().height();
}

int CommandBlock::heightForWidth(int width) const {
  const qreal h = qMin<qreal>(measure(width - 2 * kBlockPad), commandMaxHeight());
  return qCeil(h) + 2 * kBlockPad;
}

QSize CommandBlock::sizeHint() const { return {400, heightForWidth(400)}; }

void CommandBlock::remeasure() {
  const qreal h = measure(width() - 2 * kBlockPad);
  const bool changed = !qFuzzyCompare(h + 1, measured_ + 1);
  measured_ = h;
  text_->setVerticalScrollBarPolicy(scrolls() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  if (changed && onHeightMeasured) onHeightMeasured(h);
}

void CommandBlock::resizeEvent(QResizeEvent*) {
  text_->setGeometry(rect().adjusted(kBlockPad, kBlockPad, -kBlockPad, -kBlockPad));
  remeasure();
}

void CommandBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), 8, 8);
  painter.fillPath(shape, Theme::Colors::rowFill());
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
}
