#include "shell/view/menu_section.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

MenuSection::MenuSection(const QString& titleKey, QWidget* parent) : QFrame(parent), titleKey_(titleKey) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  title_->setFont(DisplayFonts::serifSemibold(14));
  layout->addWidget(title_);
  rows_ = new QVBoxLayout;
  rows_->setSpacing(8);
  layout->addLayout(rows_);
  retranslate();
}

void MenuSection::retranslate() {
  title_->setText(localized(titleKey_));
  applyTheme();
}

void MenuSection::applyTheme() {
  QPalette palette = title_->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::textPrimary());
  title_->setPalette(palette);
}

void MenuSection::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  painter.fillPath(path, Theme::Colors::surface());
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.drawPath(path);
}
