#include "kit/name_order.h"

#include <QCollator>
#include <QLocale>

namespace NameOrder {

namespace {

// Made once per thread: opening a collator costs more than sorting a listing.
const QCollator& nameCollator() {
  thread_local const QCollator collator = [] {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator made{locale};
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  return collator;
}

}  // namespace

int compare(const QString& a, const QString& b) { return nameCollator().compare(a, b); }

QCollatorSortKey sortKey(const QString& name) { return nameCollator().sortKey(name); }

}  // namespace NameOrder
