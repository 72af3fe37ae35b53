#include "vault/vault_text.h"

namespace VaultText {

QString canonical(const QString& text) {
  // ASCII is its own NFC form: skip the normaliser for the common case.
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return text.normalized(QString::NormalizationForm_C);
  return text;
}

bool same(const QString& a, const QString& b) { return a == b || canonical(a) == canonical(b); }

}  // namespace VaultText
