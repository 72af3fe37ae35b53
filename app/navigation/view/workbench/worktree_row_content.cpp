#include "navigation/view/workbench/worktree_row_content.h"

#include <QHBoxLayout>
#include <QLabel>

#include "kit/display_fonts.h"
#include "kit/widgets/plain_label.h"
#include "navigation/view/navigator_badge.h"
#include "navigation/view/navigator_disclosure.h"
#include "navigation/view/workbench/navigator_status_dot.h"
#include "navigation/view/workbench/worktree_name_label.h"
#include "navigation/view/workbench/worktree_rename_field.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/keyboard/field_selection.h"

WorktreeRowContent::WorktreeRowContent(const WorktreeRowLook& look, Actions actions, const QString& draft, bool focus,
                                       QWidget* parent)
    : QWidget(parent), look_(look), actions_(std::move(actions)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  disclosure_ = new NavigatorDisclosure(!look.sessionsCollapsed, !look.showsDisclosure(), actions_.toggleSessions, this);
  row->addWidget(disclosure_);
  dot_ = new NavigatorStatusDot(6, look.statusColor(), this);
  row->addWidget(dot_);
  name_ = new WorktreeNameLabel(this);
  name_->setObjectName(QStringLiteral("rowTitle"));
  name_->onTap = actions_.tap;
  name_->onBeginRename = actions_.beginRename;
  row->addWidget(name_);
  subtitle_ = PlainLabel::create(this, DisplayFonts::system(10));
  subtitle_->setObjectName(QStringLiteral("worktreeBranch"));
  PlainLabel::setTextColor(subtitle_, Theme::Colors::textTertiary());
  subtitle_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  row->addWidget(subtitle_, 1);
  apply(look, draft, focus);
}

void WorktreeRowContent::apply(const WorktreeRowLook& look, const QString& draft, bool focus) {
  look_ = look;
  disclosure_->setState(!look.sessionsCollapsed, !look.showsDisclosure());
  dot_->setColor(look.statusColor());
  name_->setFont(DisplayFonts::system(12, look.row.isPrimary ? QFont::DemiBold : QFont::Medium));
  name_->setText(OutsideText::oneLine(look.display));
  subtitle_->setText(look.showsSubtitle() ? OutsideText::oneLine(*look.row.subtitle) : QString());
  subtitle_->setVisible(look.showsSubtitle() && !look.isRenaming);
  applyName(draft, focus);
  applyBadge();
  fitBadge();
}

void WorktreeRowContent::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitBadge();
}

// Names first: the badge shows whole, short or not at all beside the whole name; the name is
// elided only when it alone is wider than the row.
void WorktreeRowContent::fitBadge() {
  if (!badge_) return;
  const int spacing = layout()->spacing();
  int room = width() - 2 * spacing;
  for (const QWidget* fixed : {static_cast<QWidget*>(disclosure_), static_cast<QWidget*>(dot_)})
    if (!fixed->isHidden()) room -= fixed->sizeHint().width() + spacing;
  const int nameWidth = field_ ? field_->minimumSizeHint().width() : name_->wholeWidth();
  const NavigatorBadgeForm form =
      fitNavigatorBadge(room, nameWidth, badge_->wholeWidth(),
                        badge_->hasShortForm() ? std::optional<double>(badge_->shortWidth()) : std::nullopt);
  badge_->setCompact(form == NavigatorBadgeForm::shortForm);
  badge_->setVisible(form != NavigatorBadgeForm::hidden);
}

// The field replaces the name while renaming; it is closed later, since its own key press may be
// what closed it.
void WorktreeRowContent::applyName(const QString& draft, bool focus) {
  auto* row = static_cast<QHBoxLayout*>(layout());
  if (look_.isRenaming && !field_) {
    field_ = new WorktreeRenameField(draft, this);
    field_->onConfirm = actions_.confirmRename;
    field_->onCancel = actions_.cancelRename;
    field_->onEdit = actions_.editDraft;
    FieldSelection::selectWhole(*field_);
    row->insertWidget(row->indexOf(name_) + 1, field_, 1);
  } else if (!look_.isRenaming && field_) {
    field_->hide();
    row->removeWidget(field_);
    field_->deleteLater();
    field_ = nullptr;
  }
  name_->setVisible(!look_.isRenaming);
  if (field_) {
    field_->show();
    if (focus && !field_->hasFocus()) field_->setFocus(Qt::OtherFocusReason);
  }
}

void WorktreeRowContent::applyBadge() {
  const std::optional<NavigatorBadgeLook> wanted = look_.badge();
  if (wanted == shownBadge_) return;
  delete badge_;
  badge_ = nullptr;
  shownBadge_ = wanted;
  if (!wanted) return;
  badge_ = new NavigatorBadge(*wanted, this);
  badge_->setObjectName(QStringLiteral("worktreeBadge"));
  static_cast<QHBoxLayout*>(layout())->addWidget(badge_);
}
