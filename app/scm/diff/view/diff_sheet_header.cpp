#include "scm/diff/view/diff_sheet_header.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"
#include "kit/text/outside_text.h"

DiffSheetHeader::DiffSheetHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent), title_(OutsideText::oneLine(title)), subtitle_(OutsideText::oneLine(subtitle)) {
  setObjectName(QStringLiteral("diffSheetHeader"));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  titleLabel_ = PlainLabel::create(this, DisplayFonts::system(12, QFont::DemiBold));
  titleLabel_->setObjectName(QStringLiteral("diffSheetTitle"));
  titleLabel_->setMinimumWidth(40);
  titleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  subtitleLabel_ = PlainLabel::create(this, DisplayFonts::system(10));
  subtitleLabel_->setObjectName(QStringLiteral("diffSheetSubtitle"));
  subtitleLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  PlainLabel::setTextColor(subtitleLabel_, Theme::Colors::textTertiary());
  texts->addWidget(titleLabel_);
  texts->addWidget(subtitleLabel_);
  row->addLayout(texts, 1);
  row->addSpacing(8);
  auto* close = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close")), this);
  close->setObjectName(QStringLiteral("diffSheetClose"));
  close->setFixedSize(24, 24);
  close->onClick = [this] {
    if (auto* dialog = qobject_cast<QDialog*>(window())) dialog->reject();
    else window()->close();
  };
  close_ = close;
  row->addWidget(close, 0, Qt::AlignVCenter);
  elide();
}

void DiffSheetHeader::setSubtitle(const QString& subtitle) {
  subtitle_ = OutsideText::oneLine(subtitle);
  elide();
}

QString DiffSheetHeader::shownTitle() const { return titleLabel_->text(); }
QString DiffSheetHeader::shownSubtitle() const { return subtitleLabel_->text(); }
QWidget* DiffSheetHeader::closeButton() const { return close_; }

void DiffSheetHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  elide();
}

void DiffSheetHeader::elide() {
  const int width = std::max(40, titleLabel_->width());
  titleLabel_->setText(titleLabel_->fontMetrics().elidedText(title_, Qt::ElideMiddle, width));
  subtitleLabel_->setText(subtitleLabel_->fontMetrics().elidedText(subtitle_, Qt::ElideRight, width));
}
