#include "kit/settings_file_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// What is at the settings path before the app starts, and whether it is set aside.
struct SettingsPathCase {
  const char* what;
  bool setAside;
};

void plantAtSettingsPath(const QString& path, const std::string& what) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
  if (what == "fifo") {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  }
  if (what == "folder") {
    ASSERT_TRUE(QDir().mkpath(path));
  }
  if (what == "regular" || what == "link to a regular file") {
    const QString target = what == "regular" ? path : path + QStringLiteral(".target");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nkept=yes\n");
    file.close();
    if (target != path) {
      ASSERT_TRUE(QFile::link(target, path));
    }
  }
}

TEST(SettingsFileCheck, AnythingButARegularFileIsSetAsideBeforeTheFirstRead) {
  // The app's names, as main sets them before the check.
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  for (const SettingsPathCase& c : {SettingsPathCase{"missing", false}, SettingsPathCase{"regular", false}, SettingsPathCase{"link to a regular file", false},
                        SettingsPathCase{"fifo", true}, SettingsPathCase{"folder", true}}) {
    SCOPED_TRACE(c.what);
    const QString path = SettingsFileCheck::path();
    QFile::remove(path);
    QDir(path).removeRecursively();
    plantAtSettingsPath(path, c.what);
    const QString aside = SettingsFileCheck::setAsideUnlessRegular();
    EXPECT_EQ(!aside.isEmpty(), c.setAside) << aside.toStdString();
    if (c.setAside) {
      EXPECT_FALSE(QFileInfo::exists(path));
      EXPECT_TRUE(QFileInfo(aside).exists()) << aside.toStdString();
    } else if (std::string(c.what) != "missing") {
      // A read after the check ends, with the values that were there.
      EXPECT_EQ(QSettings().value(QStringLiteral("kept")).toString(), QStringLiteral("yes"));
    }
  }
}

}  // namespace
