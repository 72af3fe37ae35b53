// How vault ids, variable keys and vault names compare: as text, case-sensitive, with canonically
// equivalent Unicode forms equal (a precomposed "é" and "e" + combining acute are one key).
#pragma once

#include <QString>

namespace VaultText {

// The NFC form: the one to compare, hash and key maps by.
QString canonical(const QString& text);
bool same(const QString& a, const QString& b);

}  // namespace VaultText
