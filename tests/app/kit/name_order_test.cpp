// The one order of names: digit runs by value and letters without regard to case, in the
// interface locale, in Portuguese and where the process has only the C locale.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "kit/name_order.h"

namespace {

QStringList sorted(QStringList names, const QCollator& order) {
  std::stable_sort(names.begin(), names.end(),
                   [&order](const QString& a, const QString& b) { return NameOrder::less(order, a, b); });
  return names;
}

}  // namespace

TEST(NameOrder, DigitRunsByValueAndCaseSideBySideInEveryLocale) {
  const QStringList names{"wt-10", "b", "A", "wt-9", "a", "B", "wt-100"};
  struct Case {
    const char* what;
    const QCollator& order;
  };
  const Case cases[] = {
      {"interface", NameOrder::interfaceCollator()},
      {"C locale", NameOrder::collator(QLocale::c())},
      {"Portuguese", NameOrder::collator(QLocale(QLocale::Portuguese, QLocale::Brazil))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList out = sorted(names, c.order);
    EXPECT_EQ(out.mid(4), (QStringList{"wt-9", "wt-10", "wt-100"}));
    EXPECT_EQ(QStringList(out.mid(0, 4)).join(QString()).toLower(), QStringLiteral("aabb")) << "a beside A";
    EXPECT_EQ(c.order.compare(QStringLiteral("a"), QStringLiteral("A")), 0);
  }
  // The C locale stands aside for English; the same collator comes back on the same thread.
  EXPECT_EQ(NameOrder::collator(QLocale::c()).locale().language(), QLocale::English);
  EXPECT_EQ(&NameOrder::collator(QLocale::c()), &NameOrder::collator(QLocale::c()));
}

TEST(NameOrder, StableSortKeepsEqualNamesInTheirOrder) {
  QStringList names{"wt-10", "b.txt", "a.txt", "A.txt", "wt-9"};
  NameOrder::stableSort(names, [](const QString& name) { return name; });
  EXPECT_EQ(names, (QStringList{"a.txt", "A.txt", "b.txt", "wt-9", "wt-10"}));
  EXPECT_LT(NameOrder::compare(QStringLiteral("wt-9"), QStringLiteral("wt-10")), 0);
  EXPECT_EQ(NameOrder::sortKey(QStringLiteral("a")).compare(NameOrder::sortKey(QStringLiteral("A"))), 0);
}
