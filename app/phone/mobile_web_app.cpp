#include "phone/mobile_web_app.h"

#include <QList>
#include <QString>
#include <utility>

#include "kit/ordered_json_writer.h"

namespace MobileWebApp {

QByteArray html() {
  return QByteArrayLiteral(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"referrer\" content=\"no-referrer\">\n"
      "<title>ambrel Monitor</title>\n</head>\n<body>\n<h1>ambrel Monitor</h1>\n</body>\n</html>\n");
}

QByteArray manifest(const QByteArray& token) {
  const QList<std::pair<const char*, QString>> members{
      {"name", QStringLiteral("ambrel Monitor")},
      {"short_name", QStringLiteral("Monitor")},
      {"display", QStringLiteral("fullscreen")},
      {"orientation", QStringLiteral("any")},
      {"background_color", QStringLiteral("#182527")},
      {"theme_color", QStringLiteral("#182527")},
      {"start_url", QStringLiteral("/?token=") + QString::fromLatin1(token)},
  };
  QByteArray out("{\n");
  for (qsizetype i = 0; i < members.size(); ++i) {
    out.append("  ");
    OrderedJsonWriter::appendString(out, QString::fromLatin1(members[i].first));
    out.append(": ");
    OrderedJsonWriter::appendString(out, members[i].second);
    if (i + 1 < members.size()) out.append(',');
    out.append('\n');
  }
  return out.append('}');
}

}  // namespace MobileWebApp
