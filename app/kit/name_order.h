// The order of names a file manager uses: letters without regard to case, runs of digits by their
// value ("wt-9" before "wt-10"), by a locale. Qt's C locale collates by code point and ignores
// both settings, so it stands aside for English. Opening a collator costs more than a listing's
// sort, so each thread keeps one per locale.
#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>

namespace NameOrder {

// The collator of `locale` (the default locale when none is given) on this thread.
const QCollator& collator(const QLocale& locale = QLocale());
// The collator of the interface locale (the interface language with the user's region); main
// thread only, since the interface language is read there.
const QCollator& interfaceCollator();
// True when `a` sorts before `b` under `order`.
inline bool less(const QCollator& order, const QString& a, const QString& b) { return order.compare(a, b) < 0; }

}  // namespace NameOrder
