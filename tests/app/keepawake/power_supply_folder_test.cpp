// The power source read from a power-supply folder laid out like /sys/class/power_supply.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "keepawake/power_supply_folder.h"
#include "support/test_env.h"

namespace {

struct Supply {
  const char* name;
  const char* type;
  const char* online;  // null: no such file
};

QString layOut(const QTemporaryDir& dir, const QList<Supply>& supplies) {
  const QString root = dir.filePath(QStringLiteral("power_supply"));
  QDir().mkpath(root);
  for (const Supply& supply : supplies) {
    const QString folder = root + QLatin1Char('/') + QLatin1String(supply.name);
    testenv::writeFile(folder + QStringLiteral("/type"), QByteArray(supply.type) + '\n');
    if (supply.online) testenv::writeFile(folder + QStringLiteral("/online"), QByteArray(supply.online) + '\n');
  }
  return root;
}

TEST(PowerSupplyFolder, ReadsMainsOrBattery) {
  struct Case {
    const char* what;
    QList<Supply> supplies;
    bool onAC;
  };
  const QList<Case> cases = {
      {"mains offline with a battery", {{"AC", "Mains", "0"}, {"BAT0", "Battery", nullptr}}, false},
      {"mains online with a battery", {{"AC", "Mains", "1"}, {"BAT0", "Battery", nullptr}}, true},
      {"no supply at all (a desktop)", {}, true},
      {"a battery alone", {{"BAT0", "Battery", nullptr}}, false},
      {"mains online, no battery", {{"ADP1", "Mains", "1"}}, true},
      {"junk online with a battery", {{"AC", "Mains", "yes\x01"}, {"BAT0", "Battery", nullptr}}, false},
      {"junk type beside a battery", {{"X", "\xff\xfe junk", "1"}, {"BAT0", "Battery", nullptr}}, false},
      {"a supply of junk alone", {{"X", "garbage", "garbage"}}, true},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    EXPECT_EQ(PowerSupplyFolder::readIsOnAC(layOut(dir, c.supplies)), c.onAC) << c.what;
  }
}

TEST(PowerSupplyFolder, AFolderThatCannotBeListedReadsAsBattery) {
  QTemporaryDir dir;
  EXPECT_FALSE(PowerSupplyFolder::readIsOnAC(dir.filePath(QStringLiteral("missing"))));
  const QString file = dir.filePath(QStringLiteral("not-a-folder"));
  testenv::writeFile(file, "Mains\n");
  EXPECT_FALSE(PowerSupplyFolder::readIsOnAC(file));
}

}  // namespace
