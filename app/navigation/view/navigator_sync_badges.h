// The sync badges of a worktree row: the base badge (ahead and behind its base branch, labelled)
// when either base count is above 0, then the remote badge (branch symbol, unpushed count in
// alarm) when the branch has an upstream and either remote count is above 0.
#pragma once

#include <QWidget>

#include "navigation/navigator_sync_meta.h"

class NavigatorSyncBadge;

class NavigatorSyncBadges : public QWidget {
  Q_OBJECT
 public:
  explicit NavigatorSyncBadges(const NavigatorSyncMeta& meta, QWidget* parent = nullptr);

  void setMeta(const NavigatorSyncMeta& meta);
  const NavigatorSyncMeta& meta() const { return meta_; }
  // Each badge exists always and is shown only when it has something to draw.
  NavigatorSyncBadge* baseBadge() const { return base_; }
  NavigatorSyncBadge* remoteBadge() const { return remote_; }
  bool drawsSomething() const { return meta_.showsBase() || meta_.showsRemote(); }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutBadges();

  NavigatorSyncMeta meta_;
  NavigatorSyncBadge* base_;
  NavigatorSyncBadge* remote_;
};
