// The HUD settings over a fresh profile: the HUD switch lives in memory only, the screen-share
// rule goes through QSettings; each signals only on a real change.
#include "gestures/hud_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(HUDSettings, OnlyTheScreenShareRuleIsStoredAndEachSignalsOnlyOnAChange) {
  {
    HUDSettings fresh;
    EXPECT_TRUE(fresh.showHUD());
    EXPECT_TRUE(fresh.hideHUDOnScreenShare());
    QSignalSpy shown(&fresh, &HUDSettings::showHUDChanged);
    QSignalSpy hidden(&fresh, &HUDSettings::hideHUDOnScreenShareChanged);
    for (int i = 0; i < 2; ++i) {
      fresh.setShowHUD(false);
      fresh.setHideHUDOnScreenShare(false);
    }
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(hidden.count(), 1);
  }
  EXPECT_EQ(QSettings().allKeys(), QStringList{HUDSettings::kHideHUDOnScreenShare});
  const HUDSettings again;
  EXPECT_TRUE(again.showHUD());  // on at every launch
  EXPECT_FALSE(again.hideHUDOnScreenShare());
  QSettings().setValue(HUDSettings::kHideHUDOnScreenShare, QStringLiteral("perhaps"));
  EXPECT_TRUE(HUDSettings().hideHUDOnScreenShare());
}

}  // namespace
