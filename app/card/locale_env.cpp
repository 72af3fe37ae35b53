#include "card/locale_env.h"

#include <clocale>
#include <locale.h>

namespace LocaleEnv {

bool installed(const QString& name) {
  if (name.isEmpty()) return false;
  const QByteArray bytes = name.toLocal8Bit();
  locale_t loc = newlocale(LC_ALL_MASK, bytes.constData(), static_cast<locale_t>(nullptr));
  if (!loc) return false;
  freelocale(loc);
  return true;
}

bool isUTF8(const std::optional<QString>& value) {
  if (!value) return false;
  const QStringList pieces = value->split(QLatin1Char('@'), Qt::SkipEmptyParts);
  const QString part = pieces.isEmpty() ? QString() : pieces.first();
  const qsizetype dot = part.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  QString codeset = part.mid(dot + 1).toLower();
  codeset.remove(QLatin1Char('-'));
  if (codeset != QLatin1String("utf8")) return false;
  return installed(part);
}

QStringList candidates(const QLocale& userLocale) {
  QStringList list;
  const QString name = userLocale.name();  // "pt_BR", or "C" when there is no region
  const qsizetype underscore = name.indexOf(QLatin1Char('_'));
  if (underscore > 0 && userLocale.territory() != QLocale::AnyTerritory &&
      userLocale.language() != QLocale::C)
    list << name.left(underscore) + QLatin1Char('_') + name.mid(underscore + 1) +
                QStringLiteral(".UTF-8");
  list << fallbacks;
  return list;
}

QString preferredUTF8Locale(const QLocale& userLocale) {
  for (const QString& candidate : candidates(userLocale))
    if (installed(candidate)) return candidate;
  return QStringLiteral("C.UTF-8");
}

void ensureUTF8(QMap<QString, QString>& environment, const QLocale& userLocale) {
  std::optional<QString> deciding;
  for (const char* key : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const auto it = environment.constFind(QLatin1String(key));
    if (it != environment.constEnd()) {
      deciding = *it;
      break;
    }
  }
  if (isUTF8(deciding)) return;
  const QString preferred = preferredUTF8Locale(userLocale);
  environment.insert(QStringLiteral("LANG"), preferred);
  for (const char* key : {"LC_CTYPE", "LC_ALL"})
    if (environment.contains(QLatin1String(key))) environment.insert(QLatin1String(key), preferred);
}

}  // namespace LocaleEnv
