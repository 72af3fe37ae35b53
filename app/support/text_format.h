// Fills the printf-style placeholders of an interface text. Table texts are data, so this never
// hands them to the C library's printf: integer conversions (%d %i %u %ld %lld %lu %llu), text
// (%@ %s), positional forms (%1$lld, %2$@) and %% are understood; any other sequence is kept as
// written, and a placeholder without an argument becomes empty. No locale is applied.
#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>

namespace TextFormat {

QString printf(const QString& format, const QVariantList& arguments);
inline QString printf(const QString& format, std::initializer_list<QVariant> arguments) {
  return printf(format, QVariantList(arguments));
}

}  // namespace TextFormat
