// The content of a worktree row in the navigator: the disclosure of its session rows (hidden but
// holding its place without sessions), the status dot, the clickable name or, while renaming, the
// rename field, the branch beside the name, and at most one badge. The name comes first: the badge
// shortens, then gives way, before the name is elided; the branch takes only the room left over.
// `apply` refreshes it in place; an open rename field is kept with its text and focus across
// refreshes. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "navigation/model/worktree_row_look.h"
#include "navigation/view/workbench/worktree_rename_field.h"

class NavigatorBadge;
class NavigatorDisclosure;
class NavigatorStatusDot;
class QLabel;
class WorktreeNameLabel;

class WorktreeRowContent : public QWidget {
  Q_OBJECT
 public:
  struct Actions {
    std::function<void()> toggleSessions;
    std::function<void()> tap;
    std::function<void()> beginRename;
    std::function<void()> confirmRename;
    std::function<void()> cancelRename;
    std::function<void(const QString&)> editDraft;
  };

  // `draft` and `focus` as for apply.
  WorktreeRowContent(const WorktreeRowLook& look, Actions actions, const QString& draft, bool focus,
                     QWidget* parent = nullptr);

  // `draft` fills a field that opens now; `focus` gives an open field the keyboard.
  void apply(const WorktreeRowLook& look, const QString& draft, bool focus);
  const WorktreeRowLook& look() const { return look_; }
  NavigatorDisclosure* disclosure() const { return disclosure_; }
  NavigatorStatusDot* dot() const { return dot_; }
  WorktreeNameLabel* nameLabel() const { return name_; }
  QLabel* subtitleLabel() const { return subtitle_; }
  WorktreeRenameField* renameField() const { return field_; }
  NavigatorBadge* badge() const { return badge_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyName(const QString& draft, bool focus);
  void applyBadge();
  void fitBadge();

  WorktreeRowLook look_;
  Actions actions_;
  std::optional<NavigatorBadgeLook> shownBadge_;
  NavigatorDisclosure* disclosure_;
  NavigatorStatusDot* dot_;
  WorktreeNameLabel* name_;
  QPointer<WorktreeRenameField> field_;
  QLabel* subtitle_;
  NavigatorBadge* badge_ = nullptr;
};
