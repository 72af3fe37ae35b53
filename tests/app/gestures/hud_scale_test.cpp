#include "gestures/hud_scale.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <cmath>

namespace {

TEST(HUDScaleTest, StoredTextsReadClampedAndFinite) {
  struct Case {
    const char* stored;
    double want;
  };
  for (const Case& c : {Case{"nan", 1.0}, Case{"inf", 1.0}, Case{"-inf", 1.0}, Case{"-1", 0.8}, Case{"abc", 1.0},
                        Case{"1e308", 2.0}, Case{"", 1.0}, Case{"1.5x", 1.0}, Case{"1.02", 1.0}, Case{"0.97", 0.97},
                        Case{"1.25", 1.25}}) {
    SCOPED_TRACE(c.stored);
    QSettings().setValue(HUDScale::kSettingsKey, QString::fromLatin1(c.stored));
    const HUDScale scale;
    EXPECT_TRUE(std::isfinite(scale.value()));
    EXPECT_DOUBLE_EQ(scale.value(), c.want);
  }
  QSettings().remove(HUDScale::kSettingsKey);
  EXPECT_DOUBLE_EQ(HUDScale().value(), 1.0);
}

TEST(HUDScaleTest, SetClampsSnapsAndNotifiesOnlyOnChange) {
  QSettings().remove(HUDScale::kSettingsKey);
  HUDScale scale;
  QSignalSpy changes(&scale, &HUDScale::valueChanged);
  EXPECT_DOUBLE_EQ(scale.set(1.02), 1.0);
  EXPECT_EQ(changes.size(), 0);
  // A 900 × 500 visible area bounds the 256 × 277 panel at 500 / 277.
  EXPECT_NEAR(scale.set(3, std::min(500.0 / 277, 900.0 / 256)), 1.805, 0.001);
  EXPECT_EQ(changes.size(), 1);
  EXPECT_DOUBLE_EQ(scale.set(0.1), 0.8);
  // Where 1.0 is not allowed it is not snapped to.
  EXPECT_DOUBLE_EQ(scale.set(0.99, 0.9), 0.9);
  EXPECT_DOUBLE_EQ(scale.set(std::nan(""), 2), 0.9) << "a requested NaN keeps the scale";
  scale.set(1.1996);
  scale.save();
  EXPECT_EQ(QSettings().value(HUDScale::kSettingsKey).toString(), QStringLiteral("1.1996"));
  EXPECT_DOUBLE_EQ(HUDScale().value(), 1.1996);
}

}  // namespace
