// The text a cockpit card is dragged as: a kind word, a colon and the card id ("move:<UUID>" or
// "link:<UUID>"). Any program can drop text on a card, so the parse is strict: exactly two parts
// around the first colon, the id 36 characters in either case and without braces.
#pragma once

#include <QString>
#include <QUuid>
#include <optional>

namespace CardDragPayload {

struct Parsed {
  QString kind;
  QUuid id;
  bool operator==(const Parsed&) const = default;
};

inline const QString kMove = QStringLiteral("move");
inline const QString kLink = QStringLiteral("link");

// "<kind>:<ID>" with the id upper-case.
QString make(const QString& kind, const QUuid& id);
// The kind (any word) and the id; none for anything else.
std::optional<Parsed> parse(const QString& text);
// A parse whose kind is "move" or "link".
bool isCardDrag(const QString& text);

}  // namespace CardDragPayload
