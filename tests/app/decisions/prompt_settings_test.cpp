// The prompt settings over a fresh profile: defaults, the round trip through QSettings, a signal
// only on a real change, and stored display numbers that do not fit read as none chosen.
#include "decisions/prompt_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(PromptSettings, DefaultsRoundTripAndSignalOnlyOnAChange) {
  {
    PromptSettings fresh;
    EXPECT_TRUE(fresh.showPromptOverlay());
    EXPECT_EQ(fresh.overlayDisplayID(), 0u);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    QSignalSpy shown(&fresh, &PromptSettings::showPromptOverlayChanged);
    QSignalSpy display(&fresh, &PromptSettings::overlayDisplayIDChanged);
    for (int i = 0; i < 2; ++i) {
      fresh.setShowPromptOverlay(false);
      fresh.setOverlayDisplayID(4294967295u);
    }
    ASSERT_EQ(shown.count(), 1);
    EXPECT_FALSE(shown.at(0).at(0).toBool());
    EXPECT_EQ(display.count(), 1);
  }
  const PromptSettings again;
  EXPECT_FALSE(again.showPromptOverlay());
  EXPECT_EQ(again.overlayDisplayID(), 4294967295u);
  EXPECT_EQ(QSettings().value(PromptSettings::kShowPromptOverlay).toString(), QStringLiteral("false"));
}

TEST(PromptSettings, StoredValuesAreReadLeniently) {
  const QList<QPair<QString, std::uint32_t>> displays{
      {"7", 7u}, {"4294967295", 4294967295u}, {"4294967296", 0u}, {"-1", 0u}, {"abc", 0u}};
  for (const auto& [text, expected] : displays) {
    QSettings().setValue(PromptSettings::kOverlayDisplayID, text);
    EXPECT_EQ(PromptSettings().overlayDisplayID(), expected) << text.toStdString();
  }
  QSettings().setValue(PromptSettings::kShowPromptOverlay, QStringLiteral("not a flag"));
  EXPECT_TRUE(PromptSettings().showPromptOverlay());
}

}  // namespace
