#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "catalog/session_prefs.h"
#include "kit/corrupt_store.h"
#include "support/test_env.h"

namespace {

QString prefsFilePath() { return testenv::home() + QStringLiteral("/.ambrel/session-prefs.json"); }

QJsonObject writtenPrefs() { return QJsonDocument::fromJson(testenv::readFile(prefsFilePath())).object(); }

QStringList asideCopies() {
  return QDir(testenv::home() + QStringLiteral("/.ambrel"))
      .entryList({QStringLiteral("session-prefs.*.corrupt.json")}, QDir::Files);
}

FavoriteInfo favourite(const char* key, const char* savedAt, std::optional<QString> program = std::nullopt) {
  return {QString::fromUtf8(key), QStringLiteral("name of ") + QString::fromUtf8(key), QStringLiteral("/w/api"),
          QDateTime::fromString(QString::fromUtf8(savedAt), Qt::ISODateWithMs), program};
}

TEST(SessionPrefs, EveryChangeIsWrittenInTheFileFormat) {
  SessionPrefs prefs;
  EXPECT_EQ(prefs.file(), prefsFilePath());
  prefs.setAlias(QStringLiteral("  Billing \n"), QStringLiteral("s1"));
  prefs.setHidden(true, QStringLiteral("zeta"));
  prefs.setHidden(true, QStringLiteral("alpha"));
  prefs.setFavorite(true, QStringLiteral("s2"), favourite("s2", "2001-01-01T00:00:10.250Z"));
  prefs.setFavorite(true, QStringLiteral("shell:/w/api"), favourite("shell:/w/api", "2026-01-01T00:00:00Z", "shell"));
  const QJsonObject file = writtenPrefs();
  EXPECT_EQ(file.value(QStringLiteral("aliases")).toObject(), (QJsonObject{{"s1", "Billing"}}));
  EXPECT_EQ(file.value(QStringLiteral("hidden")).toArray(), (QJsonArray{"alpha", "zeta"}));
  EXPECT_EQ(file.value(QStringLiteral("favorites")).toArray(), (QJsonArray{"s2", "shell:/w/api"}));
  const QJsonObject s2 = file.value(QStringLiteral("favoriteInfo")).toObject().value(QStringLiteral("s2")).toObject();
  EXPECT_DOUBLE_EQ(s2.value(QStringLiteral("savedAt")).toDouble(), 10.25) << "seconds since 2001";
  EXPECT_FALSE(s2.contains(QStringLiteral("program")));
  const QByteArray bytes = testenv::readFile(prefsFilePath());
  EXPECT_FALSE(bytes.contains("\n") || bytes.contains("\": ") || bytes.contains(", \"")) << "compact";

  SessionPrefs reread;
  EXPECT_EQ(reread.aliases(), prefs.aliases());
  EXPECT_EQ(reread.hidden(), prefs.hidden());
  EXPECT_EQ(reread.favoriteInfo(), prefs.favoriteInfo());
  QStringList order;
  for (const FavoriteInfo& info : reread.favoriteList()) order.append(info.sessionId);
  EXPECT_EQ(order, (QStringList{"shell:/w/api", "s2"})) << "newest first";
}

TEST(SessionPrefs, FavouritesAndHiddenNeverHoldOneKeyTogether) {
  SessionPrefs prefs;
  prefs.setHidden(true, QStringLiteral("s"));
  prefs.setFavorite(true, QStringLiteral("s"), favourite("s", "2026-01-01T00:00:00Z"));
  EXPECT_FALSE(prefs.hidden().contains(QStringLiteral("s")));
  prefs.setHidden(true, QStringLiteral("s"));
  EXPECT_FALSE(prefs.favorites().contains(QStringLiteral("s")));
  EXPECT_TRUE(prefs.favoriteInfo().contains(QStringLiteral("s"))) << "kept until the next load";
  EXPECT_TRUE(prefs.favoriteList().isEmpty());
  EXPECT_TRUE(SessionPrefs().favoriteInfo().isEmpty()) << "dropped at load";
  prefs.setFavorite(true, QStringLiteral("s"), std::nullopt);  // no info: the existing record stays
  EXPECT_EQ(prefs.favoriteList().size(), 1);
  prefs.setFavorite(false, QStringLiteral("s"), std::nullopt);
  EXPECT_FALSE(prefs.favoriteInfo().contains(QStringLiteral("s")));
}

TEST(SessionPrefs, RenamingAFavouriteAndClearingAnAlias) {
  SessionPrefs prefs;
  prefs.setFavorite(true, QStringLiteral("s"), favourite("s", "2026-01-01T00:00:00Z"));
  QSignalSpy info(&prefs, &SessionPrefs::favoriteInfoChanged);
  prefs.renameFavorite(QStringLiteral(" new "), QStringLiteral("s"));
  EXPECT_EQ(prefs.favoriteInfo().value(QStringLiteral("s")).name, QStringLiteral("new"));
  prefs.renameFavorite(QStringLiteral("new"), QStringLiteral("s"));
  prefs.renameFavorite(QStringLiteral("  "), QStringLiteral("s"));
  prefs.renameFavorite(QStringLiteral("x"), QStringLiteral("not-a-favourite"));
  EXPECT_EQ(info.size(), 1);
  EXPECT_FALSE(prefs.favoriteInfo().contains(QStringLiteral("not-a-favourite")));
  prefs.setAlias(QStringLiteral("nick"), QStringLiteral("s"));
  prefs.setAlias(QStringLiteral(" \n"), QStringLiteral("s"));
  EXPECT_FALSE(prefs.aliases().contains(QStringLiteral("s")));
  EXPECT_TRUE(writtenPrefs().value(QStringLiteral("aliases")).toObject().isEmpty());
}

TEST(SessionPrefs, AnUnreadableFileIsSetAsideOnceAndReplacedByTheNextSave) {
  struct Case {
    const char* why;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"not JSON", "{\"aliases\": {"},
      {"no hidden", R"({"aliases":{}})"},
      {"wrong type", R"({"aliases":{"s":1},"hidden":[]})"},
      {"favourite without cwd", R"({"aliases":{},"hidden":[],"favorites":["s"],)"
                                R"("favoriteInfo":{"s":{"sessionId":"s","name":"n","savedAt":1}}})"},
  };
  QStringList told;
  CorruptStore::setNotifier([&](const QString& store, const QString&) { told.append(store); });
  for (const Case& c : cases) {
    for (const QString& copy : asideCopies()) QFile::remove(testenv::home() + QStringLiteral("/.ambrel/") + copy);
    ASSERT_TRUE(testenv::writeFile(prefsFilePath(), c.bytes));
    SessionPrefs prefs;
    EXPECT_TRUE(prefs.aliases().isEmpty()) << c.why;
    EXPECT_FALSE(QFile::exists(prefsFilePath())) << c.why;
    const QStringList copies = asideCopies();
    ASSERT_EQ(copies.size(), 1) << c.why;
    EXPECT_EQ(testenv::readFile(testenv::home() + QStringLiteral("/.ambrel/") + copies.first()), c.bytes);
    prefs.setAlias(QStringLiteral("fresh"), QStringLiteral("s"));
    EXPECT_EQ(writtenPrefs().value(QStringLiteral("aliases")).toObject(), (QJsonObject{{"s", "fresh"}})) << c.why;
  }
  EXPECT_EQ(told, QStringList{prefsFilePath()}) << "told once";
  CorruptStore::setNotifier({});

  // Keys the format does not name are ignored, absent favourites are none.
  ASSERT_TRUE(testenv::writeFile(prefsFilePath(), R"({"aliases":{"a":"b"},"hidden":["h"],"extra":true})"));
  SessionPrefs lenient;
  EXPECT_EQ(lenient.aliases().value(QStringLiteral("a")), QStringLiteral("b"));
  EXPECT_TRUE(lenient.favorites().isEmpty());
  EXPECT_EQ(asideCopies().size(), 1) << "a readable file is not set aside";
}

TEST(SessionPrefs, TwoInstancesWritingInTurnKeepEachOthersChanges) {
  SessionPrefs app;
  SessionPrefs other;  // a second instance, loaded before either change
  app.setAlias(QStringLiteral("Billing"), QStringLiteral("s1"));
  other.setFavorite(true, QStringLiteral("s2"), favourite("s2", "2026-01-01T00:00:00Z"));
  // The app renames a favourite it learnt of only from the file.
  app.renameFavorite(QStringLiteral("Checkout"), QStringLiteral("s2"));
  other.setHidden(true, QStringLiteral("s3"));

  const QJsonObject file = writtenPrefs();
  EXPECT_EQ(file.value(QStringLiteral("aliases")).toObject(), (QJsonObject{{"s1", "Billing"}}));
  EXPECT_EQ(file.value(QStringLiteral("favorites")).toArray(), (QJsonArray{"s2"}));
  EXPECT_EQ(file.value(QStringLiteral("hidden")).toArray(), (QJsonArray{"s3"}));
  EXPECT_EQ(file.value(QStringLiteral("favoriteInfo")).toObject().value(QStringLiteral("s2")).toObject().value(
                QStringLiteral("name")),
            QStringLiteral("Checkout"));
  EXPECT_EQ(app.aliases().value(QStringLiteral("s1")), QStringLiteral("Billing"));
  EXPECT_TRUE(app.favorites().contains(QStringLiteral("s2")));
}

}  // namespace
