#include "kit/localization_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "support/test_env.h"
#include "kit/ui_language_setting.h"

namespace {

void writeTable(const QString& root, const QString& code, const QByteArray& json) {
  QDir().mkpath(root + "/" + code);
  QFile file(root + "/" + code + "/table.json");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json);
}

class LocalizationManagerTest : public ::testing::Test {
 protected:
  QString root = testenv::home() + "/i18n";
};

TEST_F(LocalizationManagerTest, ResolvesInCurrentLanguageWithoutCrossLanguageFallback) {
  writeTable(root, "pt", R"({"Hello": "Olá", "Same": "Same"})");
  writeTable(root, "en", R"({"Hello": "Hello there", "Only English": "English text"})");
  LocalizationManager manager(root);
  EXPECT_EQ(manager.localizedString("Hello", "default"), "Hello there");
  manager.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(manager.localizedString("Hello", "default"), "Olá");
  // Missing from Portuguese: the caller's default, even though English has it.
  EXPECT_EQ(manager.localizedString("Only English", "fallback"), "fallback");
  // A translation equal to the key cannot be told from a missing key.
  EXPECT_EQ(manager.localizedString("Same", "given default"), "given default");
}

TEST_F(LocalizationManagerTest, NoTablesGiveDefaultsNeverEmpty) {
  LocalizationManager manager(root + "/missing");
  EXPECT_FALSE(manager.hasTable(UILanguage::english));
  EXPECT_EQ(manager.localizedString("Any Key", "Any Key"), "Any Key");
  manager.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(manager.localizedString("Any Key", "shown"), "shown");
}

TEST_F(LocalizationManagerTest, EmbeddedTablesExistForBothLanguages) {
  auto& shared = LocalizationManager::shared();
  EXPECT_TRUE(shared.hasTable(UILanguage::english));
  EXPECT_TRUE(shared.hasTable(UILanguage::portuguese));
  EXPECT_EQ(shared.currentLanguage(), UILanguage::english);
  EXPECT_EQ(shared.localizedString("Quit", "Quit"), "Quit");
  shared.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(shared.localizedString("Quit", "Quit"), "Sair");
  shared.setCurrentLanguage(UILanguage::english);
}

// Counted texts of the navigator and the report read "1 worktree", "2 worktrees", never
// "1 worktrees" or "change(s)": each has a singular form beside it, in both languages.
TEST_F(LocalizationManagerTest, CountedTextsHaveTheirSingularInBothLanguages) {
  const struct {
    const char* key;
    QStringList one;    // the arguments for a count of one
    QStringList other;  // for another count
  } cases[] = {
      {"Navigator Project Tile Meta", {"1"}, {"2"}},
      {"Report Team Sessions", {"1"}, {"3"}},
      {"Teams Member Count", {"1"}, {"4"}},
      {"Navigator Worktree Dirty Hint", {"1"}, {"2"}},
      {"Navigator Integration Pending Dirty", {"1"}, {"2"}},
      {"Navigator Integration Pending Ahead", {"1"}, {"2"}},
      {"Navigator Integration Not Integrated Hint", {"main", "1"}, {"main", "2"}},
      {"Navigator Sync Base Ahead Hint", {"1", "main"}, {"2", "main"}},
      {"Navigator Sync Base Behind Hint", {"1", "main"}, {"2", "main"}},
      {"Navigator Sync Unpushed Hint", {"1"}, {"2"}},
      {"Navigator Sync Unpulled Hint", {"1"}, {"2"}},
  };
  auto& shared = LocalizationManager::shared();
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    shared.setCurrentLanguage(language);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (language == UILanguage::english ? " (en)" : " (pt)"));
      const QString key = QString::fromLatin1(c.key);
      const QString one = printfFormat(shared.localizedString(key + " One", key), c.one);
      const QString other = printfFormat(shared.localizedString(key, key), c.other);
      EXPECT_NE(one, key + " One") << "a singular form in the table";
      for (const QString& text : {one, other}) {
        EXPECT_FALSE(text.contains(QLatin1String("(s)")) || text.contains(QLatin1String("(ões)"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('%'))) << text.toStdString();
      }
      EXPECT_NE(one, printfFormat(shared.localizedString(key, key), c.one))
          << "the singular reads otherwise than the plural: " << one.toStdString();
    }
  }
  shared.setCurrentLanguage(UILanguage::english);
}

TEST(UILanguageTest, CodesAndNames) {
  EXPECT_EQ(UILanguages::fromCode("pt"), UILanguage::portuguese);
  EXPECT_EQ(UILanguages::fromCode("en"), UILanguage::english);
  for (const char* bad : {"PT", "pt-BR", "", "de"}) EXPECT_FALSE(UILanguages::fromCode(bad)) << bad;
  EXPECT_EQ(UILanguages::displayName(UILanguage::portuguese), "Português");
  EXPECT_EQ(UILanguages::displayName(UILanguage::english), "English");
}

TEST(UILanguageTest, LocaleKeepsRegionOfUserLocale) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const auto calendar = UILanguages::calendar(UILanguage::portuguese, us);
  EXPECT_EQ(calendar.names.language(), QLocale::Portuguese);
  EXPECT_EQ(calendar.names.dayName(1), QStringLiteral("segunda-feira"));
  // Portugal's week starts on Monday; the United States' on Sunday, which is kept.
  EXPECT_EQ(calendar.firstDayOfWeek, Qt::Sunday);
  const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
  EXPECT_EQ(UILanguages::locale(UILanguage::english, brazil).language(), QLocale::English);
}

TEST(UILanguageSettingTest, StoredValues) {
  QSettings settings(testenv::home() + "/settings.ini", QSettings::IniFormat);
  const std::vector<std::pair<QVariant, UILanguage>> cases = {
      {QVariant("pt"), UILanguage::portuguese}, {QVariant("en"), UILanguage::english},
      {QVariant(""), UILanguage::english},      {QVariant("pt-BR"), UILanguage::english},
      {QVariant(), UILanguage::english}};
  for (const auto& [stored, expected] : cases) {
    if (stored.isValid()) settings.setValue("uiLanguage", stored); else settings.remove("uiLanguage");
    EXPECT_EQ(UILanguageSetting::readStored(settings), expected) << stored.toString().toStdString();
  }
}

TEST(UILanguageSettingTest, AssigningSameLanguageWritesNothing) {
  QSettings settings(testenv::home() + "/settings.ini", QSettings::IniFormat);
  LocalizationManager manager(testenv::home() + "/none");
  EXPECT_FALSE(UILanguageSetting::assign(settings, manager, UILanguage::english, UILanguage::english));
  EXPECT_FALSE(settings.contains("uiLanguage"));
  EXPECT_TRUE(UILanguageSetting::assign(settings, manager, UILanguage::english, UILanguage::portuguese));
  EXPECT_EQ(settings.value("uiLanguage").toString(), "pt");
  EXPECT_EQ(manager.currentLanguage(), UILanguage::portuguese);
}

}  // namespace

namespace {

TEST(PrintfFormatTest, FillsArgumentsInOrderAndPositionally) {
  const std::vector<std::tuple<QString, QStringList, QString>> cases = {
      {"%d agents", {"3"}, "3 agents"},
      {"%@ of %lld", {"a", "12"}, "a of 12"},
      {"%2$s then %1$s", {"first", "second"}, "second then first"},
      {"100%% done, %.1f s", {"2.5"}, "100% done, 2.5 s"},
      {"no arguments", {}, "no arguments"},
      {"missing %d", {}, "missing "},
      {"%05.2f left", {"1.5"}, "1.5 left"},
      {"%hhd/%lu/%lld/%zd", {"a", "b", "c", "d"}, "a/b/c/d"},
      {"%-+ #8.3lf", {"z"}, "z"},
      {"%1$@ and %1$@", {"x"}, "x and x"},
      {"%2$s %s %s", {"a", "b"}, "b a b"},
      {"%0$d|%3$s", {"a"}, "|"},
      // A '%' that starts no conversion stays as written.
      {"50% off", {}, "50% off"},
      {"% of %d", {"7"}, "% of 7"},
      {"%5% and %.f", {}, "% and %.f"},
      {"%h%", {}, "%"},
      {"trailing %", {}, "trailing %"},
      {"%1$", {"a"}, "%1$"},
  };
  for (const auto& [format, args, expected] : cases)
    EXPECT_EQ(printfFormat(format, args), expected) << format.toStdString();
}

}  // namespace
