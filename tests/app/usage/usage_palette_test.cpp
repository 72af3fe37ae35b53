// The chart palette: exact short-name lookup of the six slots, the overflow colour, and each
// colour's light and dark values resolved for an explicit scheme.
#include <gtest/gtest.h>

#include "usage/usage_palette.h"

TEST(UsagePalette, SlotsMatchShortNamesExactly) {
  struct Row {
    const char* label;
    std::optional<int> slot;
  };
  const Row rows[] = {{"Opus 5", 0},          {"Opus 4.8", 1},        {"Fable 5", 2},        {"Sonnet 5", 3},
                      {"Haiku 4.5", 4},       {"Opus 4.7", 5},        {"Sonnet 4.6", std::nullopt},
                      {"Mythos 5", std::nullopt}, {"opus 4.8", std::nullopt}, {"OPUS 4.8", std::nullopt},
                      {"", std::nullopt}};
  for (const Row& row : rows) {
    const QString label = QString::fromUtf8(row.label);
    EXPECT_EQ(UsagePalette::slotIndex(label), row.slot) << row.label;
    EXPECT_EQ(UsagePalette::forModel(label), row.slot ? UsagePalette::slot(*row.slot) : UsagePalette::overflow())
        << row.label;
  }
}

TEST(UsagePalette, ColoursHaveTheirLightAndDarkValues) {
  for (int i = 0; i < UsagePalette::kSlotCount; ++i) {
    const Theme::DynamicColor color = UsagePalette::slot(i);
    EXPECT_EQ(color.light().alpha(), 255) << i;
    if (i == 5)
      EXPECT_EQ(color.lightRgba, color.darkRgba);
    else
      EXPECT_NE(color.lightRgba, color.darkRgba) << i;
    EXPECT_EQ(color.resolve(ColorScheme::light), color.light()) << i;
    EXPECT_EQ(color.resolve(ColorScheme::dark), color.dark()) << i;
  }
  EXPECT_EQ(UsagePalette::slot(1).light(), QColor(0xEB, 0x68, 0x34));
  EXPECT_EQ(UsagePalette::slot(1).dark(), QColor(0xD9, 0x59, 0x26));
  EXPECT_EQ(UsagePalette::overflow().light(), QColor(0x8A, 0x88, 0x80));
  EXPECT_EQ(UsagePalette::overflow().dark(), QColor(0x8A, 0x8A, 0x85));
  EXPECT_EQ(UsagePalette::magnitude(), UsagePalette::slot(0));
  EXPECT_EQ(UsagePalette::slot(6), UsagePalette::overflow());
  EXPECT_EQ(UsagePalette::slot(-1), UsagePalette::overflow());
}
