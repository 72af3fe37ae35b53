// Dotenv text: a reader that reports every source record with its outcome (for the import sheet),
// the distinct usable entries of a text (for the paste importer), and a writer for the plain
// export. Values are never expanded; a value that may refer to another variable is only flagged.
// Pure functions; any thread.
#pragma once

#include <QList>
#include <QString>
#include <variant>

#include "vault/env_var.h"

namespace EnvDotenvParser {

struct Entry {
  QString key;
  QString value;               // after quote and escape processing
  bool looksLikeExpansion = false;  // unquoted or double-quoted, and holds "$"
  bool operator==(const Entry&) const = default;
};

enum class Skip { blank, comment };

struct Failure {
  enum class Case { invalidName, noAssignment, unterminatedQuote };
  Case kind = Case::noAssignment;
  QString key;  // invalidName: the key as read, trimmed
  bool operator==(const Failure&) const = default;
};

using Outcome = std::variant<Entry, Skip, Failure>;

struct Line {
  int number = 1;  // 1-based line at which the record starts
  QString raw;
  Outcome outcome;
  bool operator==(const Line&) const = default;
};

QList<Line> parse(const QString& text);
// One entry per distinct key, at the key's first position, carrying its last occurrence.
QList<Entry> entries(const QString& text);
// One "key=quoted(value)" line per pair, each ending with a line feed ("\n" for no pairs). A pair
// whose key breaks the name rule is left out: such a key would run as a command when the file is
// sourced, and the resolver never hands it to a card.
QString serialize(const EnvPairList& pairs);
// The value as it reads back: bare when safe, in double quotes with escapes when it holds a
// single quote, else in single quotes.
QString quoted(const QString& value);

}  // namespace EnvDotenvParser
