// The order of the model lists shown in menus: the current locale's collation with letter case
// ignored, stable, so that names that compare equal keep the order the server listed them in.
#pragma once

#include <QCollator>
#include <QList>
#include <QString>
#include <algorithm>
#include <numeric>
#include <vector>

namespace ModelSort {

// The current locale, case-insensitive; English stands in for the C locale, which collates by
// code point. Made once per thread: opening a collator costs more than a listing's sort.
const QCollator& collator();

// Sorts `items` stably by the text `name` gives each of them. Sort keys are made once per item,
// so a large listing costs one collation per item and cheap byte comparisons.
template <typename T, typename Name>
void stableSortBy(QList<T>& items, Name name) {
  const QCollator& order = collator();
  std::vector<QCollatorSortKey> keys;
  keys.reserve(static_cast<size_t>(items.size()));
  for (const T& item : items) keys.push_back(order.sortKey(name(item)));
  std::vector<qsizetype> positions(static_cast<size_t>(items.size()));
  std::iota(positions.begin(), positions.end(), qsizetype(0));
  std::stable_sort(positions.begin(), positions.end(), [&keys](qsizetype a, qsizetype b) {
    return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
  });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (qsizetype at : positions) sorted.append(std::move(items[at]));
  items = std::move(sorted);
}

}  // namespace ModelSort
