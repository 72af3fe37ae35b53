// The interface settings over a fresh profile: defaults, the round trip through QSettings, a
// signal only on a real change, and stored words that are not known read as the defaults.
#include "kit/interface_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>

namespace {

TEST(InterfaceSettings, DefaultsRoundTripAndSignalOnlyOnAChange) {
  {
    InterfaceSettings fresh;
    EXPECT_EQ(fresh.uiLanguage(), UILanguage::english);
    EXPECT_EQ(fresh.appearanceMode(), AppearanceMode::system);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    QSignalSpy language(&fresh, &InterfaceSettings::uiLanguageChanged);
    QSignalSpy appearance(&fresh, &InterfaceSettings::appearanceModeChanged);
    fresh.setUiLanguage(UILanguage::portuguese);
    fresh.setUiLanguage(UILanguage::portuguese);
    fresh.setAppearanceMode(AppearanceMode::dark);
    fresh.setAppearanceMode(AppearanceMode::dark);
    ASSERT_EQ(language.count(), 1);
    EXPECT_EQ(language.at(0).at(0).value<UILanguage>(), UILanguage::portuguese);
    ASSERT_EQ(appearance.count(), 1);
    EXPECT_EQ(appearance.at(0).at(0).value<AppearanceMode>(), AppearanceMode::dark);
  }
  const InterfaceSettings again;
  EXPECT_EQ(again.uiLanguage(), UILanguage::portuguese);
  EXPECT_EQ(again.appearanceMode(), AppearanceMode::dark);
  EXPECT_EQ(QSettings().value(QStringLiteral("uiLanguage")).toString(), QStringLiteral("pt"));
  EXPECT_EQ(QSettings().value(QStringLiteral("appearanceMode")).toString(), QStringLiteral("dark"));
}

TEST(InterfaceSettings, UnknownStoredWordsReadAsTheDefaults) {
  const QList<QPair<QString, QString>> cases{{"pt-BR", "Dark"}, {"PT", "night"}, {"", ""}};
  for (const auto& [language, appearance] : cases) {
    QSettings().setValue(QStringLiteral("uiLanguage"), language);
    QSettings().setValue(QStringLiteral("appearanceMode"), appearance);
    const InterfaceSettings settings;
    EXPECT_EQ(settings.uiLanguage(), UILanguage::english) << language.toStdString();
    EXPECT_EQ(settings.appearanceMode(), AppearanceMode::system) << appearance.toStdString();
  }
}

}  // namespace
