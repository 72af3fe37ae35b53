#include <gtest/gtest.h>

#include "groups/group_names.h"

namespace {

QSet<QString> allPoolNames() {
  const QStringList& pool = GroupNames::pool();
  return QSet<QString>(pool.begin(), pool.end());
}

QSet<QString> numbered(int through) {
  QSet<QString> names;
  for (int n = 2; n <= through; ++n)
    for (const QString& name : GroupNames::pool()) names.insert(name + " " + QString::number(n));
  return names;
}

}  // namespace

TEST(GroupNames, SuggestsAFreeNameThenNumberedFormsThenTime) {
  ASSERT_EQ(GroupNames::pool().size(), 50);
  EXPECT_EQ(GroupNames::pool().first(), QString::fromUtf8("Órion"));
  EXPECT_EQ(GroupNames::pool().last(), QString::fromUtf8("Bússola"));
  const QString orion = GroupNames::pool().first();
  const QString vega = GroupNames::pool().at(1);
  struct Case {
    const char* name;
    QSet<QString> taken;
    QString expected;
  };
  const Case cases[] = {
      {"every pool name taken", allPoolNames(), orion + " 2"},
      {"and the first numbered one", allPoolNames() + QSet<QString>{orion + " 2"}, vega + " 2"},
      {"every form numbered 2", allPoolNames() + numbered(2), orion + " 3"},
      {"everything through 99", allPoolNames() + numbered(99), "Time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GroupNames::suggest(c.taken), c.expected);
  }
  // One free name is chosen every time.
  QSet<QString> allButLyra = allPoolNames();
  allButLyra.remove("Lyra");
  for (int i = 0; i < 20; ++i) EXPECT_EQ(GroupNames::suggest(allButLyra), "Lyra");
}

TEST(GroupNames, NamesCompareExactlyAndFreeOnesVary) {
  // A lower-cased or padded pool name does not take the pool name.
  QSet<QString> taken = allPoolNames();
  taken.remove("Vega");
  taken.insert("vega");
  taken.insert("Vega ");
  EXPECT_EQ(GroupNames::suggest(taken), "Vega");
  QSet<QString> seen;
  for (int i = 0; i < 200; ++i) {
    const QString name = GroupNames::suggest({});
    EXPECT_TRUE(GroupNames::pool().contains(name)) << name.toStdString();
    seen.insert(name);
  }
  EXPECT_GT(seen.size(), 1) << "the free names are drawn at random";
}
