#include "worktrees/view/worktree_branch_row_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "worktrees/view/worktree_branch_filter_model.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr int kBranchRowPaddingX = 8;
constexpr int kBranchRowPaddingY = 6;
constexpr int kBranchRowSpacing = 8;

}  // namespace

QSize WorktreeBranchRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const QFontMetrics metrics(DisplayFonts::system(12));
  return {option.rect.width(), metrics.height() + 2 * kBranchRowPaddingY};
}

void WorktreeBranchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  painter->save();
  if (option.state & QStyle::State_MouseOver) painter->fillRect(option.rect, Theme::Colors::rowFill());
  QRect area = option.rect.adjusted(kBranchRowPaddingX, kBranchRowPaddingY, -kBranchRowPaddingX, -kBranchRowPaddingY);

  if (index.data(WorktreeBranchFilterModel::chosenRole).toBool()) {
    const QFont checkFont = DisplayFonts::system(10, QFont::DemiBold);
    const QString check = QString(QChar(0x2713));
    painter->setFont(checkFont);
    painter->setPen(Theme::Colors::accent());
    const int width = QFontMetrics(checkFont).horizontalAdvance(check);
    painter->drawText(QRect(area.right() - width, area.top(), width, area.height()), Qt::AlignVCenter, check);
    area.setRight(area.right() - width - kBranchRowSpacing);
  }
  if (index.data(WorktreeBranchFilterModel::checkedOutRole).toBool()) {
    const QFont badgeFont = DisplayFonts::system(9.5, QFont::Medium);
    const QString badge = localized(QStringLiteral("Worktree Sheet Branch In Use"));
    painter->setFont(badgeFont);
    painter->setPen(Theme::Colors::textTertiary());
    const int width = QFontMetrics(badgeFont).horizontalAdvance(badge);
    painter->drawText(QRect(area.right() - width, area.top(), width, area.height()), Qt::AlignVCenter, badge);
    area.setRight(area.right() - width - kBranchRowSpacing);
  }
  const QFont nameFont = DisplayFonts::system(12);
  painter->setFont(nameFont);
  painter->setPen(Theme::Colors::textPrimary());
  const QString name = QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideMiddle, area.width());
  painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, name);
  painter->restore();
}
