#include "vault/env_redactor.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <mutex>

#include "kit/debug_log.h"

namespace EnvRedactor {
namespace {

std::mutex g_lock;
QStringList g_secrets;
std::once_flag g_logFilterInstalled;

bool isNeverSecret(const QString& lowered) {
  static const QStringList words = {
      QStringLiteral("localhost"),   QStringLiteral("127.0.0.1"),  QStringLiteral("0.0.0.0"),
      QStringLiteral("development"), QStringLiteral("production"), QStringLiteral("staging"),
      QStringLiteral("true"),        QStringLiteral("false"),      QStringLiteral("http://localhost"),
      QStringLiteral("https://localhost")};
  return words.contains(lowered);
}

// User-perceived characters (grapheme clusters), not UTF-16 units.
qsizetype characterCount(const QString& text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() > 0) ++count;
  return count;
}

bool allNumeric(const QString& text) {
  const QList<uint> codePoints = text.toUcs4();
  return std::all_of(codePoints.begin(), codePoints.end(),
                     [](uint c) { return QChar::isNumber(static_cast<char32_t>(c)); });
}

}  // namespace

QString mask() { return QStringLiteral("\u2022\u2022\u2022\u2022"); }

bool isSensitive(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed.size() < 8 || characterCount(trimmed) < 8) return false;
  if (isNeverSecret(trimmed.toLower())) return false;
  return !allNumeric(trimmed);
}

void updateSecrets(const QStringList& values) {
  QStringList kept;
  for (const QString& value : values)
    if (isSensitive(value)) kept.append(value);
  {
    std::lock_guard lock(g_lock);
    g_secrets = std::move(kept);
  }
  // Until a vault publishes its values there is nothing to mask; from then on every debug-log
  // field passes through the same list.
  std::call_once(g_logFilterInstalled, [] {
    DebugLog::setFieldFilter([](const QString& value) { return redact(value); });
  });
}

QString redact(const QString& text, const QStringList& secrets) {
  if (text.isEmpty()) return text;
  QStringList ordered;
  for (const QString& secret : secrets)
    if (isSensitive(secret)) ordered.append(secret);
  std::stable_sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
    return characterCount(a) > characterCount(b);
  });
  QString result = text;
  for (const QString& secret : ordered)
    if (result.contains(secret)) result.replace(secret, mask());
  return result;
}

QString redact(const QString& text) {
  QStringList copy;
  {
    std::lock_guard lock(g_lock);
    copy = g_secrets;
  }
  if (copy.isEmpty()) return text;
  return redact(text, copy);
}

}  // namespace EnvRedactor
