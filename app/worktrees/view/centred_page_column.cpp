#include "worktrees/view/centred_page_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/theme.h"

namespace CentredPageColumn {

Parts fill(QWidget* page, int maxWidth, int spacing) {
  page->setAutoFillBackground(true);
  QPalette palette = page->palette();
  palette.setColor(QPalette::Window, Theme::Colors::background());
  page->setPalette(palette);
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(page);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* centring = new QHBoxLayout(content);
  centring->setContentsMargins(0, 0, 0, 0);
  Parts parts;
  parts.column = new QWidget(content);
  parts.column->setMaximumWidth(maxWidth);
  centring->addWidget(parts.column);
  parts.stack = new QVBoxLayout(parts.column);
  parts.stack->setContentsMargins(16, 16, 16, 16);
  parts.stack->setSpacing(spacing);
  scroll->setWidget(content);
  return parts;
}

}  // namespace CentredPageColumn
