// The rules an own sync passphrase is judged by while it is typed: five requirements (length,
// distinct characters, not a pattern, not a common password, confirmation matches), each met or
// not, and a warning when it starts or ends with spaces or tabs. Lengths count user-perceived
// characters; two characters are the same when canonically equivalent. The length rule is the
// one the sync engine applies before it accepts an own passphrase. Pure; any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <optional>

namespace VaultSyncPassword {

struct Requisito {
  QString chave;             // localisation key of the requirement's text
  std::optional<int> valor;  // the number the text shows, where it has one
  bool atendido = false;
  bool operator==(const Requisito&) const = default;
};

struct Resultado {
  QList<Requisito> requisitos;  // always the five requirements, in order
  QStringList avisos;           // warning keys: empty or one
  bool operator==(const Resultado&) const = default;
  // Every requirement met: what the sheet's create button waits for.
  bool aceitavel() const;
};

inline constexpr int minLength = 8;
inline constexpr int minDistinct = 5;

// The text with spaces (Unicode space separators) and tabs removed from both ends.
QString trimmedOfSpaces(const QString& text);
// At least minLength characters once spaces and tabs are trimmed from both ends.
bool meetsLength(const QString& senha);

Resultado check(const QString& senha, const QString& confirmacao);

// The five sequences that count as patterns, and the common passwords (lower case).
const QStringList& sequencias();
const QStringList& comuns();

}  // namespace VaultSyncPassword
