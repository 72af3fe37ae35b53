#include "scm/diff/view/diff_sheet_body.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

namespace {

QLabel* sheetText(QWidget* parent, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(11));
  PlainLabel::setTextColor(label, color);
  label->setWordWrap(true);
  return label;
}

QWidget* loadingPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  auto* column = new QVBoxLayout(page);
  auto* spinner = new QProgressBar(page);
  spinner->setObjectName(QStringLiteral("diffLoading"));
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(48, 6);
  column->addWidget(spinner, 0, Qt::AlignCenter);
  return page;
}

}  // namespace

DiffSheetBody::DiffSheetBody(QWidget* content, const QString& emptyKey, QWidget* parent) : QStackedWidget(parent) {
  setObjectName(QStringLiteral("diffSheetBody"));
  pages_[int(State::loading)] = loadingPage(this);

  auto* large = new QWidget(this);
  auto* largeColumn = new QVBoxLayout(large);
  largeColumn->setSpacing(8);
  largeColumn->addStretch(1);
  QLabel* largeText = sheetText(large, Theme::Colors::textSecondary());
  largeText->setObjectName(QStringLiteral("diffTooLarge"));
  largeText->setAlignment(Qt::AlignCenter);
  largeText->setText(localized(QStringLiteral("Source Control Diff Too Large")));
  largeColumn->addWidget(largeText, 0, Qt::AlignHCenter);
  openExternal_ = new QPushButton(localized(QStringLiteral("Source Control Diff Open External")), large);
  openExternal_->setObjectName(QStringLiteral("diffOpenExternal"));
  openExternal_->setAutoDefault(false);
  connect(openExternal_, &QPushButton::clicked, this, [this] {
    if (onOpenExternal) onOpenExternal();
  });
  largeColumn->addWidget(openExternal_, 0, Qt::AlignHCenter);
  largeColumn->addStretch(1);
  pages_[int(State::tooLarge)] = large;

  auto* errorPage = new QWidget(this);
  auto* errorColumn = new QVBoxLayout(errorPage);
  errorColumn->setContentsMargins(0, 0, 0, 0);
  error_ = sheetText(errorPage, Theme::Colors::deny());
  error_->setObjectName(QStringLiteral("diffError"));
  errorColumn->addWidget(error_);
  errorColumn->addStretch(1);
  pages_[int(State::error)] = errorPage;

  pages_[int(State::content)] = content;

  auto* emptyPage = new QWidget(this);
  auto* emptyColumn = new QVBoxLayout(emptyPage);
  emptyColumn->setContentsMargins(0, 0, 0, 0);
  empty_ = sheetText(emptyPage, Theme::Colors::textTertiary());
  empty_->setObjectName(QStringLiteral("diffEmpty"));
  empty_->setText(localized(emptyKey));
  emptyColumn->addWidget(empty_);
  emptyColumn->addStretch(1);
  pages_[int(State::empty)] = emptyPage;

  for (QWidget* page : pages_) addWidget(page);
  showState(State::loading);
}

void DiffSheetBody::showState(State state, const QString& errorText) {
  state_ = state;
  if (state == State::error) error_->setText(errorText);
  setCurrentWidget(pages_[int(state)]);
}

void DiffSheetBody::setEmptyText(const QString& text, const QColor& color) {
  empty_->setText(text);
  PlainLabel::setTextColor(empty_, color);
}
