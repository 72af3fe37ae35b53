// The slash-command guard on a card terminal's write path: a mirror of the agent's input line fed
// with every write, and, for a supervised card, the question whether a submit may reach the
// process (the card holds "/model", "/compact" and "/clear" while its cache is warm). It reads
// the agent's slash-command menu from the surface to learn which command a submit picks. Main
// thread only.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

#include "tendrel/tendrel_command.h"
#include "tendrel/tendrel_line_buffer.h"

class TerminalSurface;

class CardSubmitGuard {
 public:
  static constexpr int menuRowsBelowCursor = 16;
  // Asked before a submit reaches the process; true holds it.
  using Ask = std::function<bool(std::optional<TendrelCommand>)>;

  explicit CardSubmitGuard(const TerminalSurface& surface) : surface_(surface) {}

  // Feeds one write to the mirror; true when `ask` holds the submit it ends with. Without `ask`
  // (a card not supervised) nothing is held, and the mirror is kept all the same: a keep-warm
  // ping must not merge with an unsent line.
  bool holds(QByteArrayView data, const Ask& ask);
  // The next submit passes unasked (the card's confirmation and keep-warm pings).
  void authorizeNextSubmit() { authorizedSubmit_ = true; }
  // Line emptied and authorisation withdrawn.
  void reset();
  void clearLine() { buffer_.clear(); }
  const QString& line() const { return buffer_.line(); }

  // The agent's slash-command menu below the cursor: up to 16 lines that begin with "/", each
  // row's name up to its first blank and the style of its first non-blank cell.
  TendrelLineBuffer::MenuReading readMenu() const;

 private:
  std::optional<TendrelCommand> commandAtSubmit(const TendrelSubmission& submission) const;

  const TerminalSurface& surface_;
  TendrelLineBuffer buffer_;
  bool authorizedSubmit_ = false;
};
