#include "navigation/view/navigator_sync_badges.h"

#include "navigation/view/navigator_sync_badge.h"
#include "kit/localization_manager.h"

namespace {
constexpr int kSyncBadgesSpacing = 4;
}  // namespace

NavigatorSyncBadges::NavigatorSyncBadges(const NavigatorSyncMeta& meta, QWidget* parent)
    : QWidget(parent), base_(new NavigatorSyncBadge({}, this)), remote_(new NavigatorSyncBadge({}, this)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  meta_.baseAhead = -1;  // differs from any meta, so the first one is applied
  setMeta(meta);
}

void NavigatorSyncBadges::setMeta(const NavigatorSyncMeta& meta) {
  if (meta == meta_) return;
  meta_ = meta;
  if (meta.showsBase())
    base_->setContent({meta.baseAhead, meta.baseBehind,
                       LocalizationManager::shared().localizedString(QStringLiteral("Navigator Sync Base Label"),
                                                                     QStringLiteral("Navigator Sync Base Label")),
                       false, false});
  if (meta.showsRemote()) remote_->setContent({meta.remoteAhead, meta.remoteBehind, std::nullopt, true, true});
  base_->setVisible(meta.showsBase());
  remote_->setVisible(meta.showsRemote());
  layoutBadges();
  updateGeometry();
}

QSize NavigatorSyncBadges::sizeHint() const {
  int width = 0;
  int height = 0;
  for (NavigatorSyncBadge* badge : {base_, remote_}) {
    if (badge->isHidden()) continue;
    if (width) width += kSyncBadgesSpacing;
    width += badge->sizeHint().width();
    height = std::max(height, badge->sizeHint().height());
  }
  return {width, height};
}

void NavigatorSyncBadges::resizeEvent(QResizeEvent*) { layoutBadges(); }

void NavigatorSyncBadges::layoutBadges() {
  int x = 0;
  for (NavigatorSyncBadge* badge : {base_, remote_}) {
    if (badge->isHidden()) continue;
    const QSize size = badge->sizeHint();
    badge->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    x += size.width() + kSyncBadgesSpacing;
  }
}
