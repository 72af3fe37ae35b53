// What a drop onto a card's terminal means: file paths shell-quoted for typing, an image saved
// as a PNG whose path is typed, plain text typed unchanged, or a cockpit-card drag the grid
// handles. Main thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <variant>

class QMimeData;

namespace TerminalDrop {

// The types a terminal takes, in order: file URLs, PNG, TIFF, plain text.
const QStringList& acceptedTypes();
inline constexpr qsizetype maxTextCharacters = 262144;

struct Text {
  QString value;
  bool operator==(const Text&) const = default;
};
struct Unsupported {
  QStringList types;  // the dragged data's formats, for diagnostics
  bool operator==(const Unsupported&) const = default;
};
struct CardDrag {
  bool operator==(const CardDrag&) const = default;
};
using Outcome = std::variant<Text, Unsupported, CardDrag>;

bool accepts(const QMimeData& data);
Outcome resolve(const QMimeData& data, const QDateTime& now = QDateTime::currentDateTime());
// A backslash before every space, quote, backquote, shell metacharacter and backslash.
QString escape(const QString& path);

// "move:<uuid>" or "link:<uuid>" as the plain text.
bool isCardDrag(const QMimeData& data);
// A path holding a control character (below 32 or 127), tab and line feed included.
bool hasControlCharacter(const QString& path);

}  // namespace TerminalDrop
