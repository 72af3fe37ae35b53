#include "navigation/view/workbench/merged_section_row_content.h"

#include <QHBoxLayout>
#include <QLabel>

#include "kit/display_fonts.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "navigation/view/navigator_disclosure.h"
#include "kit/text/outside_text.h"

MergedSectionRowContent::MergedSectionRowContent(const MergedSectionRowLook& look, std::function<void()> onToggle,
                                                 QWidget* parent)
    : QWidget(parent), look_(look) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  disclosure_ = new NavigatorDisclosure(look.expanded, false, std::move(onToggle), this);
  row->addWidget(disclosure_);
  auto* icon = new SymbolView(QStringLiteral("arrow.triangle.merge"), 10, Theme::Colors::textTertiary, this);
  icon->setFixedWidth(15);
  row->addWidget(icon);
  title_ = PlainLabel::create(this, DisplayFonts::system(11, QFont::Medium));
  title_->setObjectName(QStringLiteral("rowTitle"));
  PlainLabel::setTextColor(title_, Theme::Colors::textSecondary());
  row->addWidget(title_, 1);
  apply(look);
}

void MergedSectionRowContent::apply(const MergedSectionRowLook& look) {
  look_ = look;
  disclosure_->setState(look.expanded, false);
  title_->setText(OutsideText::oneLine(look.row.title));
}
