// The radial style setting over a fresh profile: default, round trip, a signal only on a change,
// an unreadable flag read as glass.
#include "interaction/radial_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(RadialSettings, DefaultRoundTripAndSignalOnlyOnAChange) {
  {
    RadialSettings fresh;
    EXPECT_FALSE(fresh.radialStyleSolid());
    QSignalSpy changed(&fresh, &RadialSettings::radialStyleSolidChanged);
    fresh.setRadialStyleSolid(true);
    fresh.setRadialStyleSolid(true);
    EXPECT_EQ(changed.count(), 1);
  }
  EXPECT_TRUE(RadialSettings().radialStyleSolid());
  EXPECT_EQ(QSettings().value(RadialSettings::kRadialStyleSolid).toString(), QStringLiteral("true"));
  QSettings().setValue(RadialSettings::kRadialStyleSolid, QStringLiteral("solid"));
  EXPECT_FALSE(RadialSettings().radialStyleSolid());
}

}  // namespace
