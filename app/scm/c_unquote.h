// git's C-style quoting of unusual file names: "\"a\\tb\\303\\251\"" holds the bytes of
// "a<TAB>bé". Only the escapes git writes are read: \a \b \t \n \v \f \r \" \\ and three
// octal digits.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace CUnquote {

struct Quoted {
  QByteArray bytes;     // the name's bytes
  qsizetype length = 0; // how much of the text the quoted name took, both quotes included
};

// The quoted name at the start of `text` (which begins with a double quote); none when it is
// not closed or holds an escape git does not write.
std::optional<Quoted> read(QStringView text);

}  // namespace CUnquote
