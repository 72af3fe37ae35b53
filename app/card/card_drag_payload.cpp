#include "card/card_drag_payload.h"

namespace CardDragPayload {

QString make(const QString& kind, const QUuid& id) {
  return kind + QLatin1Char(':') + id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<Parsed> parse(const QString& text) {
  // Split at the first colon; empty parts are left out, so ":<id>" and "move:" are one part.
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon <= 0 || colon + 1 >= text.size()) return std::nullopt;
  const QString id = text.mid(colon + 1);
  if (id.size() != 36) return std::nullopt;
  const QUuid uuid = QUuid::fromString(id);
  if (uuid.isNull()) return std::nullopt;
  return Parsed{text.left(colon), uuid};
}

bool isCardDrag(const QString& text) {
  const auto parsed = parse(text);
  return parsed && (parsed->kind == kMove || parsed->kind == kLink);
}

}  // namespace CardDragPayload
