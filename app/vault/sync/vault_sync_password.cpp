#include "vault/sync/vault_sync_password.h"

#include <QSet>
#include <algorithm>

#include "kit/graphemes.h"

namespace VaultSyncPassword {
namespace {

bool isSpaceOrTabChar(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

// The text's user-perceived characters, each in its composed (NFC) form, so that canonically
// equivalent characters compare equal.
QStringList passphraseCharacters(const QString& text) {
  const std::vector<qsizetype> b = Graphemes::boundaries(text);
  QStringList out;
  out.reserve(qsizetype(b.size()) - 1);
  for (size_t i = 0; i + 1 < b.size(); ++i)
    out.append(text.mid(b[i], b[i + 1] - b[i]).normalized(QString::NormalizationForm_C));
  return out;
}

// Lower-cased, every white-space character dropped wherever it stands, composed.
QString passphraseShape(const QString& senha) {
  QString out;
  const QString lower = senha.toLower();
  out.reserve(lower.size());
  for (QChar c : lower)
    if (!c.isSpace()) out.append(c);
  return out.normalized(QString::NormalizationForm_C);
}

bool isRepeatedRun(const QStringList& s) {
  const qsizetype n = s.size();
  if (n < 2) return true;
  for (qsizetype e = 1; e <= n / 2; ++e) {
    if (n % e != 0) continue;
    bool all = true;
    for (qsizetype at = e; at < n && all; ++at) all = s[at] == s[at % e];
    if (all) return true;
  }
  return false;
}

bool isPassphrasePattern(const QString& s) {
  const QStringList chars = passphraseCharacters(s);
  if (chars.size() < 4) return true;
  for (const QString& entry : sequencias()) {
    QString backwards = entry;
    std::reverse(backwards.begin(), backwards.end());
    if (entry.contains(s) || backwards.contains(s)) return true;
  }
  return isRepeatedRun(chars);
}

bool isTrailingDigitOrMark(char32_t c) { return QChar::isNumber(c) || QChar::isPunct(c) || QChar::isSymbol(c); }

// Where the trailing run of digits, punctuation and symbols starts, by code point.
qsizetype endOfCommonWord(const QString& s) {
  qsizetype end = s.size();
  while (end > 0) {
    const bool pair = end >= 2 && s.at(end - 1).isLowSurrogate() && s.at(end - 2).isHighSurrogate();
    const char32_t c = pair ? QChar::surrogateToUcs4(s.at(end - 2), s.at(end - 1)) : s.at(end - 1).unicode();
    if (!isTrailingDigitOrMark(c)) break;
    end -= pair ? 2 : 1;
  }
  return end;
}

bool isCommonPassphrase(const QString& s) {
  if (comuns().contains(s)) return true;
  const qsizetype end = endOfCommonWord(s);
  return end > 0 && comuns().contains(s.left(end));
}

int distinctCharacterCount(const QString& senha) {
  const QStringList chars = passphraseCharacters(senha);
  return int(QSet<QString>(chars.begin(), chars.end()).size());
}

bool sameComposedText(const QString& a, const QString& b) {
  return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

}  // namespace

bool Resultado::aceitavel() const {
  return !requisitos.isEmpty() && std::all_of(requisitos.begin(), requisitos.end(), [](const Requisito& r) {
    return r.atendido;
  });
}

QString trimmedOfSpaces(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTabChar(text.at(start))) ++start;
  while (end > start && isSpaceOrTabChar(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

bool meetsLength(const QString& senha) { return Graphemes::count(trimmedOfSpaces(senha)) >= minLength; }

Resultado check(const QString& senha, const QString& confirmacao) {
  const bool empty = senha.isEmpty();
  const QString s = empty ? QString() : passphraseShape(senha);
  Resultado out;
  out.requisitos = {
      {QStringLiteral("Vault Sync Req Length"), minLength, meetsLength(senha)},
      {QStringLiteral("Vault Sync Req Distinct"), minDistinct, distinctCharacterCount(senha) >= minDistinct},
      {QStringLiteral("Vault Sync Req Not Pattern"), std::nullopt, !empty && !isPassphrasePattern(s)},
      {QStringLiteral("Vault Sync Req Not Common"), std::nullopt, !empty && !isCommonPassphrase(s)},
      {QStringLiteral("Vault Sync Req Match"), std::nullopt, !empty && sameComposedText(senha, confirmacao)},
  };
  if (trimmedOfSpaces(senha) != senha) out.avisos.append(QStringLiteral("Vault Sync Warn Whitespace"));
  return out;
}

const QStringList& sequencias() {
  static const QStringList table{QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm"),
                                 QStringLiteral("1234567890"), QStringLiteral("abcdefghijklmnopqrstuvwxyz")};
  return table;
}

const QStringList& comuns() {
  // 28 of letters only, 3 of digits only, 1 mixed; 4 to 9 characters, lower case.
  static const QStringList table{
      QStringLiteral("password"), QStringLiteral("qwerty"),   QStringLiteral("iloveyou"), QStringLiteral("admin"),
      QStringLiteral("welcome"),  QStringLiteral("monkey"),   QStringLiteral("dragon"),   QStringLiteral("letmein"),
      QStringLiteral("football"), QStringLiteral("baseball"), QStringLiteral("master"),   QStringLiteral("sunshine"),
      QStringLiteral("princess"), QStringLiteral("shadow"),   QStringLiteral("superman"), QStringLiteral("michael"),
      QStringLiteral("login"),    QStringLiteral("starwars"), QStringLiteral("whatever"), QStringLiteral("freedom"),
      QStringLiteral("charlie"),  QStringLiteral("jennifer"), QStringLiteral("hunter"),   QStringLiteral("ashley"),
      QStringLiteral("batman"),   QStringLiteral("soccer"),   QStringLiteral("secret"),   QStringLiteral("flower"),
      QStringLiteral("123456"),   QStringLiteral("12345678"), QStringLiteral("111111"),   QStringLiteral("abc123"),
  };
  return table;
}

}  // namespace VaultSyncPassword
