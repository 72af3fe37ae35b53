#include "navigation/view/workbench/project_row_content.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "navigation/view/navigator_disclosure.h"
#include "kit/text/outside_text.h"

ProjectRowContent::ProjectRowContent(const ProjectRowLook& look, std::function<void()> onToggleCollapsed,
                                     QWidget* parent)
    : QWidget(parent), look_(look) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  disclosure_ = new NavigatorDisclosure(!look.collapsed, false, std::move(onToggleCollapsed), this);
  row->addWidget(disclosure_);
  setIcon(look.isFolderOnly);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  title_ = PlainLabel::create(this, DisplayFonts::system(12, QFont::DemiBold));
  title_->setObjectName(QStringLiteral("rowTitle"));
  second_ = PlainLabel::create(this, DisplayFonts::system(10));
  second_->setObjectName(QStringLiteral("projectSecondLine"));
  column->addWidget(title_);
  column->addWidget(second_);
  row->addLayout(column, 1);
  apply(look);
}

void ProjectRowContent::setIcon(bool folderOnly) {
  const QString symbol = folderOnly ? QStringLiteral("folder") : QStringLiteral("folder.fill");
  if (icon_ && icon_->symbol() == symbol) return;
  auto* icon = new SymbolView(symbol, 11, Theme::Colors::accent, this);
  icon->setFixedWidth(15);
  auto* row = static_cast<QHBoxLayout*>(layout());
  if (icon_) {
    row->replaceWidget(icon_, icon);
    delete icon_;
  } else {
    row->addWidget(icon);
  }
  icon_ = icon;
}

QString ProjectRowContent::iconSymbol() const { return icon_->symbol(); }

void ProjectRowContent::apply(const ProjectRowLook& look) {
  look_ = look;
  disclosure_->setState(!look.collapsed, false);
  setIcon(look.isFolderOnly);
  title_->setText(OutsideText::oneLine(look.row.title));
  PlainLabel::setTextColor(second_, look.secondLineIsSummary() ? Theme::Colors::textSecondary()
                                                               : Theme::Colors::textTertiary());
  second_->setVisible(look.secondLine().has_value());
  elideSecondLine();
}

void ProjectRowContent::elideSecondLine() {
  const QString text = OutsideText::oneLine(look_.secondLine().value_or(QString()));
  const Qt::TextElideMode mode = look_.secondLineIsSummary() ? Qt::ElideRight : Qt::ElideMiddle;
  const int room = std::max(1, width() - second_->x());
  second_->setText(second_->fontMetrics().elidedText(text, mode, room));
}

void ProjectRowContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  elideSecondLine();
}
