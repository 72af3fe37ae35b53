#include "worktrees/view/worktree_branch_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "worktrees/view/worktree_branch_filter_model.h"
#include "worktrees/view/worktree_branch_row_delegate.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

WorktreeBranchPicker::WorktreeBranchPicker(QWidget* parent) : QFrame(parent, Qt::Popup) {
  setObjectName(QStringLiteral("worktreeBranchPicker"));
  setFixedWidth(kWidth);
  setFrameShape(QFrame::StyledPanel);
  QPalette p = palette();
  p.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(p);
  setAutoFillBackground(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(8);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("worktreeBranchSearch"));
  search_->setFont(DisplayFonts::system(11.5));
  search_->setPlaceholderText(localized(QStringLiteral("Worktree Sheet Branch Search")));
  search_->setClearButtonEnabled(false);
  column->addWidget(search_);

  model_ = new WorktreeBranchFilterModel(this);
  list_ = new QListView(this);
  list_->setObjectName(QStringLiteral("worktreeBranchList"));
  list_->setModel(model_);
  list_->setItemDelegate(new WorktreeBranchRowDelegate(list_));
  list_->setUniformItemSizes(true);  // rows are measured once and built only when in view
  list_->setMouseTracking(true);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setMaximumHeight(kListHeight);
  list_->setFrameShape(QFrame::NoFrame);
  column->addWidget(list_);

  empty_ = PlainLabel::create(this, DisplayFonts::system(11));
  empty_->setText(localized(QStringLiteral("Worktree Sheet Branch Search Empty")));
  empty_->setContentsMargins(4, 0, 4, 0);
  PlainLabel::setTextColor(empty_, Theme::Colors::textTertiary());
  column->addWidget(empty_);

  QLabel* legend = PlainLabel::create(this, DisplayFonts::system(9.5));
  legend->setWordWrap(true);
  legend->setText(localized(QStringLiteral("Worktree Sheet Branch Picker Legend")));
  PlainLabel::setTextColor(legend, Theme::Colors::textTertiary());
  column->addWidget(legend);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_->setQuery(text);
    showMatches();
  });
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (onChoose) onChoose(model_->nameAt(index.row()));
  });
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
    if (onChoose) onChoose(model_->nameAt(index.row()));
  });
}

void WorktreeBranchPicker::popUp(QWidget* anchor, const QList<GitBranch>& candidates,
                                 const std::optional<QString>& chosen) {
  search_->clear();
  model_->setQuery(QString());
  model_->setCandidates(candidates);
  model_->setChosen(chosen);
  showMatches();
  adjustSize();
  if (anchor) move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  show();
  search_->setFocus(Qt::PopupFocusReason);
}

void WorktreeBranchPicker::showMatches() {
  const bool any = model_->rowCount() > 0;
  list_->setVisible(any);
  empty_->setVisible(!any);
  if (any) {
    const int rowHeight = list_->sizeHintForRow(0);
    list_->setFixedHeight(std::min(kListHeight, rowHeight * model_->rowCount() + 2));
  }
}
