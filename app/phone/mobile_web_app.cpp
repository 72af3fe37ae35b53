#include "phone/mobile_web_app.h"

#include <QFile>
#include <QList>
#include <QString>
#include <utility>

#include "kit/localization_manager.h"
#include "kit/ordered_json_writer.h"
#include "phone/mobile_web_labels.h"
#include "phone/mobile_web_markup.h"

namespace MobileWebApp {

namespace {

QByteArray pageResource(const QString& name) {
  QFile file(QStringLiteral(":/phone/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the stored theme before the body is drawn, so a chosen theme never flashes the default.
constexpr char kPageThemeRestore[] =
    "<script>try{var zbTheme=localStorage.getItem('zb-theme');"
    "if(zbTheme)document.documentElement.setAttribute('data-theme',zbTheme);}catch(e){}</script>\n";

QByteArray pageHead(const MobileWebLabels::Lookup& lookup) {
  const QString lang = LocalizationManager::shared().currentLanguage() == UILanguage::portuguese ? QStringLiteral("pt")
                                                                                                  : QStringLiteral("en");
  QByteArray out("<!doctype html>\n<html lang=\"");
  out += lang.toUtf8();
  out += "\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, viewport-fit=cover\">\n"
         "<meta name=\"referrer\" content=\"no-referrer\">\n<title>";
  out += MobileWebLabels::htmlEscaped(lookup(QStringLiteral("Mobile Web App Title"))).toUtf8();
  out += "</title>\n<link rel=\"manifest\" href=\"/manifest.webmanifest\">\n"
         "<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">\n"
         "<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"black-translucent\">\n"
         "<meta name=\"mobile-web-app-capable\" content=\"yes\">\n<style>\n";
  out += pageResource(QStringLiteral("themes.css"));
  out += pageResource(QStringLiteral("page.css"));
  out += "</style>\n";
  out += kPageThemeRestore;
  return out + "</head>\n";
}

QByteArray pageBody(const MobileWebLabels::Lookup& lookup) {
  const MobileWebMarkup m(lookup);
  const QString parts = m.header() + QLatin1Char('\n') + m.themeSheet() + QLatin1Char('\n') + m.firstRow() +
                        QLatin1Char('\n') + m.quotaRows() + QLatin1Char('\n') + m.mainRow() + QLatin1Char('\n') +
                        MobileWebMarkup::drawer();
  QByteArray out("<body>\n");
  out += parts.toUtf8();
  out += "\n<script>\n";
  out += MobileWebLabels::labelsScript(lookup);
  out += pageResource(QStringLiteral("page.js"));
  return out + "</script>\n</body>\n</html>\n";
}

}  // namespace

QByteArray html() { return html(MobileWebLabels::interfaceLookup()); }

QByteArray html(const MobileWebLabels::Lookup& lookup) { return pageHead(lookup) + pageBody(lookup); }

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
