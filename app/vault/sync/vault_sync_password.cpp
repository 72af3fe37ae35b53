#include "vault/sync/vault_sync_password.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "kit/text/graphemes.h"

namespace VaultSyncPassword {
namespace {

bool isSpaceOrTabChar(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

bool isAsciiText(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The composed (NFC) form, so that canonically equivalent characters compare equal; plain ASCII
// is composed already and is not copied.
QString composed(const QString& text) {
  return isAsciiText(text) ? text : text.normalized(QString::NormalizationForm_C);
}

// A composed text split into its user-perceived characters, as views into it.
struct PassphraseCharacters {
  explicit PassphraseCharacters(const QString& text) : text(text) {
    if (isAsciiText(text) && !text.contains(QLatin1Char('\r'))) {
      bounds.resize(size_t(text.size()) + 1);
      for (qsizetype i = 0; i <= text.size(); ++i) bounds[size_t(i)] = i;
    } else {
      bounds = Graphemes::boundaries(text);
    }
  }
  qsizetype size() const { return qsizetype(bounds.size()) - 1; }
  QStringView at(qsizetype i) const {
    return QStringView(text).mid(bounds[size_t(i)], bounds[size_t(i) + 1] - bounds[size_t(i)]);
  }
  const QString& text;
  std::vector<qsizetype> bounds;
};

// Lower-cased, every white-space character dropped wherever it stands, composed.
QString passphraseShape(const QString& senha) {
  QString out;
  const QString lower = senha.toLower();
  out.reserve(lower.size());
  for (QChar c : lower)
    if (!c.isSpace()) out.append(c);
  return composed(out);
}

bool isRepeatedRun(const PassphraseCharacters& s) {
  const qsizetype n = s.size();
  if (n < 2) return true;
  for (qsizetype e = 1; e <= n / 2; ++e) {
    if (n % e != 0) continue;
    bool all = true;
    for (qsizetype at = e; at < n && all; ++at) all = s.at(at) == s.at(at % e);
    if (all) return true;
  }
  return false;
}

const QStringList& backwardSequences() {
  static const QStringList table = [] {
    QStringList out;
    for (QString entry : sequencias()) {
      std::reverse(entry.begin(), entry.end());
      out.append(entry);
    }
    return out;
  }();
  return table;
}

bool isPassphrasePattern(const QString& s) {
  const PassphraseCharacters chars(s);
  if (chars.size() < 4) return true;
  // No sequence is longer than the alphabet: a longer text is part of none.
  if (s.size() <= 26) {
    for (qsizetype i = 0; i < sequencias().size(); ++i)
      if (sequencias()[i].contains(s) || backwardSequences()[i].contains(s)) return true;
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

const QSet<QString>& commonSet() {
  static const QSet<QString> set(comuns().begin(), comuns().end());
  return set;
}

bool isCommonPassphrase(const QString& s) {
  if (commonSet().contains(s)) return true;
  const qsizetype end = endOfCommonWord(s);
  return end > 0 && commonSet().contains(s.left(end));
}

// At least `wanted` different characters; stops counting once there are enough.
bool hasDistinctCharacters(const PassphraseCharacters& chars, int wanted) {
  QSet<QStringView> seen;
  for (qsizetype i = 0; i < chars.size() && seen.size() < wanted; ++i) seen.insert(chars.at(i));
  return seen.size() >= wanted;
}

// The characters between the first and the last that is neither a space nor a tab.
qsizetype trimmedCount(const PassphraseCharacters& chars) {
  qsizetype first = 0;
  qsizetype last = chars.size();
  const auto blank = [&](qsizetype i) { return chars.at(i).size() == 1 && isSpaceOrTabChar(chars.at(i).at(0)); };
  while (first < last && blank(first)) ++first;
  while (last > first && blank(last - 1)) --last;
  return last - first;
}

bool hasEdgeSpace(const QString& text) {
  return !text.isEmpty() && (isSpaceOrTabChar(text.front()) || isSpaceOrTabChar(text.back()));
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

bool meetsLength(const QString& senha) {
  const QString nfc = composed(senha);
  return trimmedCount(PassphraseCharacters(nfc)) >= minLength;
}

Resultado check(const QString& senha, const QString& confirmacao) {
  const bool empty = senha.isEmpty();
  const QString nfc = composed(senha);
  const PassphraseCharacters chars(nfc);
  const QString s = empty ? QString() : passphraseShape(senha);
  Resultado out;
  out.requisitos = {
      {QStringLiteral("Vault Sync Req Length"), minLength, trimmedCount(chars) >= minLength},
      {QStringLiteral("Vault Sync Req Distinct"), minDistinct, hasDistinctCharacters(chars, minDistinct)},
      {QStringLiteral("Vault Sync Req Not Pattern"), std::nullopt, !empty && !isPassphrasePattern(s)},
      {QStringLiteral("Vault Sync Req Not Common"), std::nullopt, !empty && !isCommonPassphrase(s)},
      {QStringLiteral("Vault Sync Req Match"), std::nullopt, !empty && nfc == composed(confirmacao)},
  };
  if (hasEdgeSpace(senha)) out.avisos.append(QStringLiteral("Vault Sync Warn Whitespace"));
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
