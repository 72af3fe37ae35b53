// The order of names in lists the user reads, as a file manager sorts them: letters without
// regard to case, runs of digits by their value ("wt-9" before "wt-10"), by a locale. Qt's C
// locale collates by code point and ignores both settings, so it stands aside for English.
// Opening a collator costs more than sorting a listing, so each thread keeps one per locale.
// Sorts are stable: names that compare equal (A.txt, a.txt) keep the order they came in.
#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QLocale>
#include <QString>
#include <algorithm>
#include <numeric>
#include <vector>

namespace NameOrder {

// The collator of `locale` (the default locale when none is given) on this thread.
const QCollator& collator(const QLocale& locale = QLocale());
// The collator of the interface locale (the interface language with the user's region); main
// thread only, since the interface language is read there.
const QCollator& interfaceCollator();
// True when `a` sorts before `b` under `order`.
inline bool less(const QCollator& order, const QString& a, const QString& b) { return order.compare(a, b) < 0; }

// Under the default locale's collator: negative, zero or positive as `a` goes before, with or
// after `b`; and a name's sort key.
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
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (qsizetype index : order) sorted.append(std::move(items[index]));
  items = std::move(sorted);
}

// Stable sort of `items` by the name `nameOf` gives, each name's sort key made once.
template <typename T, typename NameOf>
void stableSort(QList<T>& items, NameOf nameOf) {
  stableSortByKey(items, [&](const T& item) { return sortKey(nameOf(item)); });
}

}  // namespace NameOrder
