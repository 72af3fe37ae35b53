#include "gateways/model_sort.h"

#include <QLocale>

namespace ModelSort {

const QCollator& collator() {
  thread_local const QCollator made = [] {
    QLocale locale;
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
  }();
  return made;
}

}  // namespace ModelSort
