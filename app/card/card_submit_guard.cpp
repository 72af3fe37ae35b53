#include "card/card_submit_guard.h"

#include <QRegularExpression>

#include "platform/terminal/terminal_surface.h"

namespace {

qint64 colorKey(const TerminalColor& color) {
  return (qint64(color.kind) << 24) | (qint64(color.red) << 16) | (qint64(color.green) << 8) | color.blue;
}

// Colours and style flags of a cell folded into one comparable number.
qint64 styleKey(const TerminalCellStyle& style) {
  const qint64 flags = qint64(style.underline) | (qint64(style.bold) << 2) | (qint64(style.italic) << 3) |
                       (qint64(style.blink) << 4) | (qint64(style.reverse) << 5) | (qint64(style.strike) << 6);
  return (colorKey(style.foreground) << 33) | (colorKey(style.background) << 7) | flags;
}

}  // namespace

void CardSubmitGuard::reset() {
  buffer_.clear();
  authorizedSubmit_ = false;
}

bool CardSubmitGuard::holds(QByteArrayView data, const Ask& ask) {
  // The mirror is kept for every card: a keep-warm ping must not merge with an unsent line.
  const TendrelSubmission submission = buffer_.feed(data);
  if (!ask) {
    if (submission.isSubmit()) buffer_.clear();
    return false;
  }
  if (authorizedSubmit_) {
    if (submission.isSubmit()) {
      authorizedSubmit_ = false;
      buffer_.clear();  // the line went out
    }
    return false;
  }
  if (!submission.isSubmit()) return false;
  if (ask(commandAtSubmit(submission))) return true;
  buffer_.clear();
  return false;
}

std::optional<TendrelCommand> CardSubmitGuard::commandAtSubmit(const TendrelSubmission& submission) const {
  if (const auto highlighted = readMenu().selectedRow) return TendrelCommands::fromRawValue(highlighted->trimmed());
  if (submission.command) return submission.command;
  return TendrelLineBuffer::commandOnScreenLine(surface_.rowText(surface_.cursorPosition().y()));
}

TendrelLineBuffer::MenuReading CardSubmitGuard::readMenu() const {
  const TerminalSurface& screen = surface_;
  const int cursorRow = screen.cursorPosition().y();
  QList<std::pair<QString, qint64>> rows;
  for (int row = cursorRow + 1; row < screen.rows() && row <= cursorRow + menuRowsBelowCursor; ++row) {
    QString text = screen.rowText(row);
    text.remove(QChar(u'\0'));
    text = text.trimmed();
    if (!text.startsWith(QLatin1Char('/'))) continue;
    const qsizetype space = text.indexOf(QRegularExpression(QStringLiteral("\\s")));
    const QString name = space < 0 ? text : text.left(space);
    const std::vector<TerminalCell> cells = screen.rowCells(row);
    qint64 style = 0;
    for (const TerminalCell& cell : cells) {
      if (cell.isBlank()) continue;
      style = styleKey(cell.style);
      break;
    }
    rows.append({name, style});
  }
  return {TendrelLineBuffer::selectedRow(rows)};
}
