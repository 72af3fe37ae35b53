#include "kit/name_order.h"

#include <map>

#include "kit/duration_format.h"

namespace NameOrder {

const QCollator& collator(const QLocale& locale) {
  // A map keeps every collator in place, so references handed out earlier stay valid.
  thread_local std::map<QString, QCollator> collators;
  const QLocale effective = locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
  const QString name = effective.name();
  auto found = collators.find(name);
  if (found == collators.end()) {
    QCollator made{effective};
    made.setCaseSensitivity(Qt::CaseInsensitive);
    made.setNumericMode(true);
    found = collators.emplace(name, made).first;
  }
  return found->second;
}

const QCollator& interfaceCollator() { return collator(QLocale(DurationFormat::interfaceLocaleId())); }

int compare(const QString& a, const QString& b) { return collator().compare(a, b); }

QCollatorSortKey sortKey(const QString& name) { return collator().sortKey(name); }

}  // namespace NameOrder
