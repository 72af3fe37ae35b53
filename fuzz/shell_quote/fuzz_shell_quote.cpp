// Bytes as a branch name: the copied merge command, split as a shell would, gives back exactly
// git, merge and the same name, and no $, backquote or ; stands outside single quotes.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "kit/text/shell_words.h"
#include "navigation/model/menus/place_menu_tables.h"

namespace {

// Walks the command as sh reads single quotes and backslashes: true when a $, ` or ; is read
// outside quotes.
bool expandsOutsideQuotes(const QString& command) {
  bool quoted = false;
  for (qsizetype i = 0; i < command.size(); ++i) {
    const QChar c = command[i];
    if (quoted) {
      quoted = c != QLatin1Char('\'');
      continue;
    }
    if (c == QLatin1Char('\'')) quoted = true;
    else if (c == QLatin1Char('\\')) ++i;
    else if (c == QLatin1Char('$') || c == QLatin1Char('`') || c == QLatin1Char(';')) return true;
  }
  return quoted;  // an open quote is as bad
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString branch = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString command = PlaceMenuTables::mergeCommand(branch);
  const std::optional<QStringList> words = ShellWords::split(command);
  if (!words || words->size() != 3) std::abort();
  if ((*words)[0] != QLatin1String("git") || (*words)[1] != QLatin1String("merge") || (*words)[2] != branch) std::abort();
  if (expandsOutsideQuotes(command)) std::abort();
  return 0;
}
