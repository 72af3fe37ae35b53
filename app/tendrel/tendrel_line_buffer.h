// The mirror of the agent's input line that a supervised card's terminal keeps, fed with every
// write to the process, so that a submitted "/model", "/compact" or "/clear" can be held.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "tendrel/tendrel_command.h"
#include "tendrel/tendrel_submission.h"

class TendrelLineBuffer {
 public:
  static constexpr qsizetype maxLine = 512;

  // What the terminal reads of the agent's slash-command menu below the input line: the text of
  // the one row drawn in a style of its own, none when no single row stands out.
  struct MenuReading {
    std::optional<QString> selectedRow;
    bool operator==(const MenuReading&) const = default;
  };

  // Reads one write: escape sequences are ignored (a lone ESC empties the line); Ctrl-C, Ctrl-U
  // and Ctrl-W empty it; CR or LF ends the reading as a submit; BS and DEL remove a character.
  // Bytes of 0x80 and above enter one by one as U+0080 to U+00FF: the line is never decoded.
  TendrelSubmission feed(QByteArrayView bytes);
  const QString& line() const { return line_; }
  void clear() { line_.clear(); }

  // The guarded command a line names, abbreviations of two characters or more included.
  static std::optional<TendrelCommand> command(const QString& line);
  // The same for a screen row: prompt decoration before the first "/", letter or digit dropped.
  static std::optional<TendrelCommand> commandOnScreenLine(const QString& text);
  // The row whose style no other row shares, when the rows have exactly two styles.
  static std::optional<QString> selectedRow(const QList<std::pair<QString, qint64>>& rows);

 private:
  QString line_;
};
