#include "decisions/view/edit_preview_block.h"

#include <QPainter>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr int kPadding = 6;

QFont previewFont() { return DisplayFonts::monospaced(DisplayFonts::TextStyle::callout); }

}  // namespace

EditPreviewBlock::EditPreviewBlock(QWidget* parent) : QWidget(parent) {
  setFont(previewFont());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setVisible(false);
}

void EditPreviewBlock::setLines(const QList<EditPreview::Line>& lines) {
  if (lines == lines_) return;
  lines_ = lines;
  setVisible(!lines_.isEmpty());
  updateGeometry();
  update();
}

QString EditPreviewBlock::rowText(const EditPreview::Line& line) const {
  switch (line.kind) {
    case EditPreview::Line::Kind::removed: return QStringLiteral("\u2212 ") + line.text;
    case EditPreview::Line::Kind::added: return QStringLiteral("+ ") + line.text;
    case EditPreview::Line::Kind::more: break;
  }
  return localizedFormat(QStringLiteral("Edit Preview More Lines"), {line.text});
}

QStringList EditPreviewBlock::shownRows() const {
  QStringList rows;
  for (const EditPreview::Line& line : lines_) rows << rowText(line);
  return rows;
}

QSize EditPreviewBlock::sizeHint() const {
  const int rows = int(lines_.size());
  return {200, rows == 0 ? 0 : rows * fontMetrics().lineSpacing() + 2 * kPadding};
}

void EditPreviewBlock::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int lineHeight = metrics.lineSpacing();
  int y = kPadding;
  for (const EditPreview::Line& line : lines_) {
    const QRect row(0, y, width(), lineHeight);
    QColor ink = Theme::Colors::textTertiary();
    if (line.kind != EditPreview::Line::Kind::more) {
      QColor tint = line.kind == EditPreview::Line::Kind::removed ? Theme::Colors::deny() : Theme::Colors::allow();
      ink = tint;
      tint.setAlphaF(0.12);
      painter.fillRect(row, tint);
    }
    painter.setPen(ink);
    painter.drawText(row.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(rowText(line), Qt::ElideRight, width() - 2 * kPadding));
    y += lineHeight;
  }
}
