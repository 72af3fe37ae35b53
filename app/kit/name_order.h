// The order of names in lists the user reads: the current locale's case-insensitive collation
// (English where the locale is C, which would collate by code point). Sorts are stable, so names
// that compare equal (A.txt, a.txt) keep the order they came in.
#pragma once

#include <QCollatorSortKey>
#include <QList>
#include <QString>
#include <algorithm>
#include <numeric>
#include <vector>

namespace NameOrder {

// Negative, zero or positive as `a` goes before, with or after `b`.
int compare(const QString& a, const QString& b);
QCollatorSortKey sortKey(const QString& name);

// Stable sort of `items` by the sort key `keyOf` gives (a `QCollatorSortKey`, or anything
// convertible to one), each item's key asked once.
template <typename T, typename KeyOf>
void stableSortByKey(QList<T>& items, KeyOf keyOf) {
  if (items.size() < 2) return;
  std::vector<QCollatorSortKey> keys;
  keys.reserve(items.size());
  for (const T& item : items) keys.push_back(keyOf(item));
  std::vector<qsizetype> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (qsizetype index : order) sorted.append(std::move(items[index]));
  items = std::move(sorted);
}

// Stable sort of `items` by the name `nameOf` gives.
template <typename T, typename NameOf>
void stableSort(QList<T>& items, NameOf nameOf) {
  stableSortByKey(items, [&](const T& item) { return sortKey(nameOf(item)); });
}

}  // namespace NameOrder
