#include "cockpit/view/walkie_talkie_row_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/text/outside_text.h"

WalkieTalkieRowView::WalkieTalkieRowView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("walkieRow"));
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 8, 6);
  row->setSpacing(8);
  check_ = new QCheckBox(this);
  // The box shows the sheet's selection; the sheet decides, so a click only reports.
  connect(check_, &QCheckBox::clicked, this, [this] {
    check_->setChecked(!check_->isChecked());
    if (onToggle) onToggle(id_);
  });
  row->addWidget(check_);
  auto* lines = new QVBoxLayout;
  lines->setSpacing(0);
  title_ = PlainLabel::create(this, DisplayFonts::system(12, QFont::Medium));
  PlainLabel::setTextColor(title_, Theme::Colors::textPrimary());
  subtitle_ = PlainLabel::create(this, DisplayFonts::system(9.5));
  PlainLabel::setTextColor(subtitle_, Theme::Colors::textTertiary());
  for (QLabel* label : {title_, subtitle_}) {
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addWidget(label);
  }
  row->addLayout(lines, 1);
}

void WalkieTalkieRowView::present(const QUuid& id, const QString& title, const QString& subtitle, bool ticked) {
  id_ = id;
  // One line each: a title or folder with line breaks must not grow the row.
  title_->setText(OutsideText::oneLine(title));
  subtitle_->setText(OutsideText::oneLine(subtitle));
  subtitle_->setVisible(!subtitle.isEmpty());
  check_->setChecked(ticked);
  show();
}

void WalkieTalkieRowView::mousePressEvent(QMouseEvent* event) {
  // Taken, so that the release comes back here: the whole row is the click target.
  if (event->button() == Qt::LeftButton) event->accept();
  else QWidget::mousePressEvent(event);
}

void WalkieTalkieRowView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle) onToggle(id_);
  else QWidget::mouseReleaseEvent(event);
}

void WalkieTalkieRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = Theme::Colors::rowFill();
  fill.setAlphaF(fill.alphaF() * 0.5);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
