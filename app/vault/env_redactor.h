// The process-wide list of vault values that count as secrets, and the masking of them in texts
// about to be shown (toasts, notification bodies) or written to the debug log.
//
// A value qualifies when, trimmed, it has at least 8 user-perceived characters, is not made only of
// numeric characters and is not one of a few common words ("localhost", "production", ...). Every
// occurrence of a qualifying value becomes "••••", longest values first so that a secret holding a
// shorter one disappears whole. Any thread may call these; the lock is held only to replace or copy
// the list, never while masking.
#pragma once

#include <QString>
#include <QStringList>

namespace EnvRedactor {

// The fixed replacement: four U+2022 BULLET characters.
QString mask();

bool isSensitive(const QString& value);

// Replaces the list with the qualifying values (kept untrimmed, in order, duplicates kept). The
// first call also installs the redactor as the debug log's field filter.
void updateSecrets(const QStringList& values);

// Masks the qualifying entries of an explicit list.
QString redact(const QString& text, const QStringList& secrets);
// Masks the values of the process-wide list; unchanged while the list is empty.
QString redact(const QString& text);

}  // namespace EnvRedactor
