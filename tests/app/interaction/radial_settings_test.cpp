// The radial style setting over a fresh profile: default, round trip, a signal only on a change,
// an unreadable flag read as the default.
#include "interaction/radial_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

// The desktop draws no glass: a fresh profile starts on the solid style the menu is drawn in.
TEST(RadialSettings, DefaultRoundTripAndSignalOnlyOnAChange) {
  {
    RadialSettings fresh;
    EXPECT_TRUE(fresh.radialStyleSolid());
    EXPECT_FALSE(QSettings().contains(RadialSettings::kRadialStyleSolid)) << "reading stores nothing";
    QSignalSpy changed(&fresh, &RadialSettings::radialStyleSolidChanged);
    fresh.setRadialStyleSolid(false);
    fresh.setRadialStyleSolid(false);
    EXPECT_EQ(changed.count(), 1);
  }
  EXPECT_FALSE(RadialSettings().radialStyleSolid()) << "a stored glass choice is kept";
  EXPECT_EQ(QSettings().value(RadialSettings::kRadialStyleSolid).toString(), QStringLiteral("false"));
  RadialSettings().setRadialStyleSolid(true);
  EXPECT_TRUE(RadialSettings().radialStyleSolid());
  QSettings().setValue(RadialSettings::kRadialStyleSolid, QStringLiteral("solid"));
  EXPECT_TRUE(RadialSettings().radialStyleSolid());
}

}  // namespace
