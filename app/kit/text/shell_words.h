// Splits a simple shell command line into its words the way a POSIX shell would, for commands
// that other programs write into settings files (quoted paths, escaped blanks).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ShellWords {

// Single quotes, double quotes and backslashes are honoured. Nothing when the text is not a
// plain list of words: an open quote, or anything the shell would expand or treat as an
// operator outside quotes ($ ` ; & | < > ( ) * ? [ line breaks, a leading ~ or #), or $ and `
// inside double quotes.
std::optional<QStringList> split(const QString& command);

// One word a POSIX shell reads back as exactly `text`: the text in single quotes, each single
// quote inside written as '\''. Nothing in it is expanded, whatever it holds.
QString quote(const QString& text);

}  // namespace ShellWords
