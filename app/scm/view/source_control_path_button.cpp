#include "scm/view/source_control_path_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"

SourceControlPathButton::SourceControlPathButton(QWidget* parent) : QWidget(parent) {
  setFont(DisplayFonts::system(11));
  navigatorPointer(this);
}

void SourceControlPathButton::setPath(const QString& path) {
  if (path == path_) return;
  path_ = path;
  update();
}

void SourceControlPathButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Theme::Colors::textPrimary());
  const QString shown = fontMetrics().elidedText(path_, Qt::ElideLeft, width());
  painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void SourceControlPathButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void SourceControlPathButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = click_.release(event, rect());
  if (clicked && onClick) onClick();
}
