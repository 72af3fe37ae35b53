// The loupe style setting over a fresh profile: default, round trip of every style, a signal only
// on a change, and an unknown stored word (case matters) read as off.
#include "screen/loupe_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(LoupeSettings, EveryStyleRoundTripsAndSignalsOnlyOnAChange) {
  EXPECT_EQ(LoupeSettings().loupeStyle(), LoupeStyle::off);
  for (const LoupeStyle style : {LoupeStyle::dock, LoupeStyle::bulge, LoupeStyle::lens, LoupeStyle::off}) {
    {
      LoupeSettings settings;
      QSignalSpy changed(&settings, &LoupeSettings::loupeStyleChanged);
      settings.setLoupeStyle(style);
      settings.setLoupeStyle(style);
      EXPECT_EQ(changed.count(), 1) << LoupeStyles::rawValue(style).toStdString();
    }
    EXPECT_EQ(LoupeSettings().loupeStyle(), style);
  }
  QSettings().setValue(LoupeSettings::kLoupeStyle, QStringLiteral("Lens"));
  EXPECT_EQ(LoupeSettings().loupeStyle(), LoupeStyle::off);
}

}  // namespace
