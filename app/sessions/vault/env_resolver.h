// The outcome of resolving a card's vault environment, and the names vaults may not define.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace EnvResolver {

// Where a variable came from, from the most general to the most specific; a later level
// overrides an earlier one, and levels compare in this order.
enum class Level { global, project, group, session, card };

struct Outcome {
  QMap<QString, QString> pairs;  // the applied variables
  QStringList refused;           // names that were reserved or invalid
  QString fingerprint;           // fingerprintOf(pairs)

  bool operator==(const Outcome&) const = default;
};

// Names that belong to the card's own launch, never to a vault.
const QStringList& reserved();
// A shell variable name: a letter or "_", then letters, digits or "_".
bool isValidName(const QString& name);
// Hexadecimal SHA-256 of the pairs in name order, each "name=value" followed by a line feed.
QString fingerprintOf(const QMap<QString, QString>& pairs);

}  // namespace EnvResolver
