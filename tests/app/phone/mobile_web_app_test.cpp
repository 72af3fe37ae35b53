#include "phone/mobile_web_app.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include "phone/mobile_web_labels.h"

namespace {

// Translations that try to end the script or the markup they are set into.
const QString kHostile = QStringLiteral("</script><img src=x onerror=alert(1)>\"'&\u2028\u2029</SCRIPT >");

MobileWebLabels::Lookup hostile() {
  return [](const QString& key) { return key + kHostile; };
}

TEST(MobileWebLabels, HostileTextsStayInsideTheScriptAndDecodeToThemselves) {
  const QByteArray script = MobileWebLabels::labelsScript(hostile());
  ASSERT_TRUE(script.startsWith("const L = {"));
  ASSERT_TRUE(script.endsWith("};\n"));
  EXPECT_FALSE(script.contains('<'));
  EXPECT_FALSE(script.contains("\xE2\x80\xA8"));
  EXPECT_FALSE(script.contains("\xE2\x80\xA9"));
  const QByteArray json = script.mid(10, script.size() - 12);
  const nlohmann::json labels = nlohmann::json::parse(json.toStdString());
  EXPECT_EQ(labels.size(), 60u);
  EXPECT_EQ(QString::fromStdString(labels.at("allow").get<std::string>()), QStringLiteral("Mobile Web Allow") + kHostile);
  EXPECT_EQ(QString::fromStdString(labels.at("allowRefused").get<std::string>()),
            QStringLiteral("Mobile Web Allow Refused") + kHostile);
}

TEST(MobileWebApp, HostileTranslationsLeaveOneScriptAndNoInjectedElement) {
  const QString page = QString::fromUtf8(MobileWebApp::html(hostile()));
  // The theme restore in the head and the page script at the end: no translation opened or closed another.
  EXPECT_EQ(page.count(QRegularExpression(QStringLiteral("<script"), QRegularExpression::CaseInsensitiveOption)), 2);
  EXPECT_EQ(page.count(QRegularExpression(QStringLiteral("</script"), QRegularExpression::CaseInsensitiveOption)), 2);
  EXPECT_FALSE(page.contains(QStringLiteral("<img")));
  EXPECT_TRUE(page.contains(QStringLiteral("&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;&quot;&#39;&amp;")));
  EXPECT_TRUE(page.trimmed().endsWith(QStringLiteral("</script>\n</body>\n</html>")));
}

TEST(MobileWebApp, CarriesTheElementsTheScriptNeedsAndNoOutsideAddress) {
  const QString page = QString::fromUtf8(MobileWebApp::html());
  for (const char* id : {"ptr", "hdr", "dot", "clock", "sysUsage", "refreshBtn", "themeBtn", "fs", "bellBtn", "bellBadge",
                         "alertPop", "themeBackdrop", "themeSheet", "themeGrid", "qBurnEta", "qSessionFillOuter",
                         "qSessionFillInner", "heroCount", "segWork", "gaugeNeedle", "projChart", "weeklyBars",
                         "hourlyClock", "hSpoke0", "hSpoke23", "adviceText", "raceWrap", "wtListMain", "calendarGrid",
                         "modelList", "companionCol", "drawer", "drawerBody"})
    EXPECT_TRUE(page.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(id)))) << id;
  EXPECT_EQ(page.count(QStringLiteral("class=\"hourly-spoke\"")), 24);
  EXPECT_EQ(page.count(QStringLiteral("data-manual")), 3);
  EXPECT_TRUE(page.contains(QStringLiteral("localStorage.getItem('zb-theme')")));
  EXPECT_TRUE(page.contains(QStringLiteral(":root[data-theme=\"lcd-retro\"]")));
  EXPECT_TRUE(page.contains(QStringLiteral("function render(snapshot)")));
  // Nothing on the page reaches past the phone server.
  EXPECT_FALSE(page.contains(QRegularExpression(QStringLiteral("https?://"))));
}

// Each icon element carries its ligature name as data and a symbol as its text: the name is
// written by the page script only once the icon face has loaded, so a page without the face (a
// build without the npm package) never shows it as a word.
TEST(MobileWebApp, IconsHoldASymbolAndTheirNameOnlyAsData) {
  const QString page = QString::fromUtf8(MobileWebApp::html());
  static const QRegularExpression icon(QStringLiteral("<(span|button|div)[^>]*class=\"[^\"]*\\bmsi\\b[^\"]*\"([^>]*)>([^<]*)<"));
  static const QRegularExpression name(QStringLiteral("data-icon=\"([a-z_]+)\""));
  static const QRegularExpression word(QStringLiteral("[A-Za-z_]"));
  int icons = 0;
  for (QRegularExpressionMatchIterator it = icon.globalMatch(page); it.hasNext(); ++icons) {
    const QRegularExpressionMatch match = it.next();
    SCOPED_TRACE(match.captured(0).toStdString());
    EXPECT_TRUE(name.match(match.captured(2)).hasMatch());
    const QString shown = match.captured(3);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(shown.contains(word));
    EXPECT_LE(shown.size(), 2);
  }
  EXPECT_GE(icons, 20);
}

}  // namespace
