#include "phone/mobile_web_markup.h"

#include <cmath>
#include <numbers>

#include "phone/mobile_web_labels.h"

namespace {

// A symbol of the common system fonts for each icon, shown until the icon face has loaded (the
// page script then writes the ligature name, which the face draws as the icon): without the face
// the page shows these, never the names as words.
struct MarkupIconSymbol {
  const char* glyph;
  const char16_t* symbol;
};
constexpr MarkupIconSymbol kMarkupIconSymbols[] = {
    {"refresh", u"\u21BB"},        {"palette", u"\u25D0"},       {"notifications", u"\u2691"},
    {"close", u"\u2715"},          {"open_in_full", u"\u2922"},  {"hourglass_top", u"\u231B"},
    {"timer", u"\u25F7"},          {"monitor_heart", u"\u2665"}, {"speed", u"\u25D4"},
    {"trending_up", u"\u2197"},    {"schedule", u"\u25F4"},      {"lightbulb", u"\u263C"},
    {"insights", u"\u2726"},       {"calendar_month", u"\u25A6"}, {"paid", u"\u00A4"},
    {"history", u"\u21BA"},        {"lock", u"\u25A3"},          {"groups", u"\u2042"},
    {"account_tree", u"\u22D4"},   {"calendar_today", u"\u25A4"}, {"smart_toy", u"\u263A"},
};

}  // namespace

// The end of an icon element's start tag and its text: `data-icon="name">symbol`.
QString MobileWebMarkup::iconContent(const char* glyph) {
  for (const MarkupIconSymbol& entry : kMarkupIconSymbols)
    if (qstrcmp(entry.glyph, glyph) == 0)
      return QStringLiteral("data-icon=\"%1\">%2").arg(QLatin1String(glyph), QString::fromUtf16(entry.symbol));
  return QStringLiteral("data-icon=\"%1\">\u25A1").arg(QLatin1String(glyph));
}

namespace {

QString markupIcon(const char* glyph, const char* extra = "") {
  return QStringLiteral("<span class=\"msi %1\" %2</span>").arg(QString::fromLatin1(extra), MobileWebMarkup::iconContent(glyph));
}

QString markupRing(const char* trackClass, double radius, const char* fillId) {
  return QStringLiteral("<circle class=\"%1\" cx=\"20\" cy=\"20\" r=\"%2\" stroke-width=\"3.5\" fill=\"none\"/>"
                        "<circle id=\"%3\" class=\"q-fill\" cx=\"20\" cy=\"20\" r=\"%2\" stroke-width=\"3.5\" fill=\"none\""
                        " stroke-linecap=\"round\" transform=\"rotate(-90 20 20)\"/>")
      .arg(QString::fromLatin1(trackClass), QString::number(radius), QString::fromLatin1(fillId));
}

QString markupHourlySpokes() {
  QString spokes;
  for (int h = 0; h < 24; ++h) {
    const double angle = (h / 24.0 * 360.0 - 90.0) * std::numbers::pi / 180.0;
    const QString x = QString::number(50 + 12 * std::cos(angle), 'f', 2);
    const QString y = QString::number(50 + 12 * std::sin(angle), 'f', 2);
    spokes += QStringLiteral("<line id=\"hSpoke%1\" class=\"hourly-spoke\" x1=\"%2\" y1=\"%3\" x2=\"%2\" y2=\"%3\"/>")
                  .arg(h)
                  .arg(x, y);
  }
  return spokes;
}


}  // namespace

QString MobileWebMarkup::t(const char* key) const {
  return MobileWebLabels::htmlEscaped(lookup_(QString::fromLatin1(key)));
}

QString MobileWebMarkup::cardHead(const char* glyph, const char* key) const {
  return QStringLiteral("<div class=\"card-head\">%1<span class=\"card-label\">%2</span></div>")
      .arg(markupIcon(glyph, "card-icon"), t(key));
}

QString MobileWebMarkup::card(const char* cls, const char* glyph, const char* key, const QString& inside, bool manual) const {
  const QString marks =
      manual ? QStringLiteral(" data-manual title=\"%1\"").arg(t("Mobile Web Refresh Hint")) : QString();
  return QStringLiteral("<section class=\"%1\"%2>%3%4</section>")
      .arg(QString::fromLatin1(cls), marks, cardHead(glyph, key), inside);
}

QString MobileWebMarkup::valuePair(const char* id, const char* key) const {
  return QStringLiteral("<div class=\"pair\"><span id=\"%1\" class=\"value\">—</span><span class=\"caption\">%2</span></div>")
      .arg(QString::fromLatin1(id), t(key));
}

QString MobileWebMarkup::header() const {
  return QStringLiteral(
             "<div id=\"ptr\" class=\"ptr msi\" %3</div>\n"
             "<header id=\"hdr\"><div class=\"hdr-status\"><span id=\"dot\" class=\"dot\"></span>"
             "<span class=\"brand\">ambrel</span><span id=\"clock\" class=\"clock\"></span>"
             "<span id=\"sysUsage\" class=\"sys\">—</span></div>"
             "<div class=\"hdr-tools\">"
             "<button id=\"refreshBtn\" class=\"refresh-btn msi\" title=\"%1\" %3</button>"
             "<button id=\"themeBtn\" class=\"refresh-btn msi\" title=\"%2\" %4</button>"
             "<button id=\"fs\" class=\"fs-btn\"></button>"
             "<button id=\"bellBtn\" class=\"bell msi\" %5<span id=\"bellBadge\" class=\"badge\" hidden></span></button>"
             "</div><div id=\"alertPop\" class=\"popover\"></div></header>")
      .arg(t("Mobile Web Refresh Hint"), t("Mobile Web Theme Btn Hint"), iconContent("refresh"), iconContent("palette"),
           iconContent("notifications"));
}

QString MobileWebMarkup::themeSheet() const {
  return QStringLiteral(
             "<div id=\"themeBackdrop\" class=\"backdrop\"></div>"
             "<div id=\"themeSheet\" class=\"sheet\"><div class=\"handle\"></div><div class=\"sheet-title\">%1</div>"
             "<div id=\"themeGrid\" class=\"theme-grid\"></div></div>\n<div id=\"cardExpandBackdrop\" class=\"backdrop\"></div>")
      .arg(t("Mobile Web Theme Picker Title"));
}

QString MobileWebMarkup::etaBlock() const {
  return card("card triad half", "hourglass_top", "Mobile Web Ph Eta",
              QStringLiteral("<div id=\"qBurnEta\" class=\"big\">—</div><div class=\"sub\">%1</div>")
                  .arg(t("Mobile Web Ph Rate Now")));
}

QString MobileWebMarkup::firstRow() const {
  const QString window =
      card("card triad half", "timer", "Mobile Web Ph Window5h",
           QStringLiteral("<svg class=\"rings\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">%1%2</svg>"
                          "<div id=\"qSessionPct\" class=\"big\">—</div><div id=\"qSessionResetLine1\" class=\"sub\"></div>"
                          "<div id=\"qSessionResetLine2\" class=\"sub\"></div>")
               .arg(markupRing("q-track", 16, "qSessionFillOuter"), markupRing("q-track-inner", 10.5, "qSessionFillInner")));
  const QString segments = QStringLiteral(
      "<circle cx=\"16\" cy=\"16\" r=\"13\" fill=\"none\" stroke=\"var(--line)\" stroke-width=\"4\"/>"
      "<circle id=\"segWork\" cx=\"16\" cy=\"16\" r=\"13\" fill=\"none\" stroke=\"var(--warn)\" stroke-width=\"4\"/>"
      "<circle id=\"segWait\" cx=\"16\" cy=\"16\" r=\"13\" fill=\"none\" stroke=\"var(--crit)\" stroke-width=\"4\"/>"
      "<circle id=\"segIdle\" cx=\"16\" cy=\"16\" r=\"13\" fill=\"none\" stroke=\"var(--good)\" stroke-width=\"4\"/>");
  const QString fleet = card(
      "card triad emph", "monitor_heart", "Mobile Web Ph Fleet",
      QStringLiteral("<div id=\"heroRingWrap\" class=\"hero-ring\"><svg width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">%1</svg>"
                     "<div id=\"heroPop\" class=\"popover\"></div></div><div id=\"heroCount\" class=\"big\">—</div>"
                     "<div id=\"heroStatus\" class=\"hero-status\"></div>")
          .arg(segments));
  const QString burn = card(
      "card triad", "speed", "Mobile Web Ph Burn",
      QStringLiteral("<svg class=\"gauge\" viewBox=\"0 0 100 76\"><path class=\"gauge-track\" d=\"M 15.36 74 A 40 40 0 1 1 84.64 74\"/>"
                     "<path id=\"gaugeArcFill\" class=\"gauge-fill\" d=\"\"/>"
                     "<line id=\"gaugeNeedle\" class=\"gauge-needle\" x1=\"50\" y1=\"62\" x2=\"50\" y2=\"24\"/>"
                     "<circle class=\"gauge-pivot\" cx=\"50\" cy=\"54\" r=\"4.2\"/></svg>"
                     "<div id=\"burnRateVal\" class=\"value\">—</div><div id=\"burnStatus\" class=\"sub\"></div>"));
  const QString projection = card(
      "card triad", "trending_up", "Mobile Web Ph Projection",
      QStringLiteral("<svg id=\"projChart\" class=\"proj\" viewBox=\"0 0 220 68\" preserveAspectRatio=\"none\">"
                     "<rect id=\"projOverrun\" class=\"proj-overrun\" x=\"220\" y=\"0\" width=\"0\" height=\"68\"/>"
                     "<line id=\"projLimitLine\" class=\"proj-limit\" x1=\"0\" y1=\"4\" x2=\"220\" y2=\"4\"/>"
                     "<line id=\"projPaceLine\" class=\"proj-pace\" x1=\"0\" y1=\"68\" x2=\"220\" y2=\"4\" hidden/>"
                     "<path id=\"projArea\" class=\"proj-area\" d=\"\"/><path id=\"projLineSolid\" class=\"proj-solid\" d=\"\"/>"
                     "<path id=\"projLineDash\" class=\"proj-dash\" d=\"\"/><circle id=\"projDot\" r=\"3\" hidden/></svg>"
                     "<div id=\"projText\" class=\"proj-text\"></div><div id=\"projSub\" class=\"sub\"></div>"));
  return QStringLiteral("<div class=\"grid row-triad\">\n    %1\n    %2\n    %3\n    %4\n    %5\n</div>")
      .arg(etaBlock(), window, fleet, burn, projection);
}

QString MobileWebMarkup::hourlyBlock() const {
  return card("card wide", "schedule", "Mobile Web Ph Hourly",
              QStringLiteral("<div class=\"hourly\"><svg id=\"hourlyClock\" viewBox=\"0 0 100 100\">"
                             "<circle class=\"hourly-face\" cx=\"50\" cy=\"50\" r=\"46\"/>"
                             "<circle class=\"hourly-hub\" cx=\"50\" cy=\"50\" r=\"12\"/>%1</svg>"
                             "<div class=\"hourly-side\"><div class=\"sub\">%2</div><div class=\"legend\"><span>%3</span>"
                             "<span class=\"legend-bar\"></span><span>%4</span></div></div></div>")
                  .arg(markupHourlySpokes(), t("Mobile Web Hourly Midnight Top"), t("Mobile Web Hourly Legend Low"),
                       t("Mobile Web Hourly Legend High")),
              true);
}

QString MobileWebMarkup::adviceBlock() const {
  return QStringLiteral("<section class=\"card wide\" data-manual title=\"%1\"><div class=\"card-head\">%2"
                        "<span class=\"card-label\">%3</span></div><div id=\"adviceText\" class=\"advice\">%4</div></section>")
      .arg(t("Mobile Web Refresh Hint"), markupIcon("lightbulb", "card-icon big-icon"), t("Mobile Web Ph Advice"),
           t("Mobile Web Tap Refresh"));
}

QString MobileWebMarkup::insightsComboBlock() const {
  return card("card fit", "insights", "Mobile Web Ph Insights",
              valuePair("parallelismText", "Mobile Web Ph Parallelism") +
                  valuePair("latencyVal", "Mobile Web Label Latency Short") +
                  valuePair("deadtimeVal", "Mobile Web Ph Deadtime"),
              true);
}

QString MobileWebMarkup::quotaRows() const {
  const QString second = QStringLiteral("<div class=\"grid row-quota\">\n    %1\n    %2\n    %3\n    %4\n</div>")
                             .arg(card("card", "calendar_month", "Mobile Web Ph Weekly", "<div id=\"weeklyBars\"></div>"),
                                  card("card", "paid", "Mobile Web Ph Tokens Today",
                                       "<div id=\"tokensTodayVal\" class=\"big\">—</div><div id=\"tokensTodaySub\" class=\"sub\"></div>"),
                                  card("card", "history", "Mobile Web Ph History",
                                       "<div id=\"winRow\" class=\"win-row\"></div><div id=\"ceilingText\" class=\"sub\"></div>"),
                                  hourlyBlock());
  const QString third =
      QStringLiteral("<div class=\"grid row-quota\">\n    %1\n    %2\n    %3\n    %4\n</div>")
          .arg(card("card narrow", "lock", "Mobile Web Ph Permissions",
                    "<div id=\"permText\" class=\"big\">—</div><div id=\"permStatus\" class=\"sub\"></div>"),
               card("card wide", "groups", "Mobile Web Ph Teams", "<div id=\"teamsProjectsList\"></div>"), adviceBlock(),
               card("card wide", "notifications", "Mobile Web Alerts Title",
                    "<div id=\"alertsCardList\"></div><a id=\"alertsSeeAll\" class=\"see-all\"></a>"));
  return second + QStringLiteral("\n") + third;
}

QString MobileWebMarkup::mainRow() const {
  const QString race = QStringLiteral(
                           "<section id=\"raceZone\" class=\"card tall col-a race-zone\"><div class=\"zone-head\">"
                           "<span id=\"raceTitle\" class=\"zone-title\">%1</span>"
                           "<button id=\"expandBtn\" class=\"msi icon-btn\" title=\"%2\" %3</button></div>"
                           "<div id=\"raceWrap\" class=\"race-wrap\"></div></section>")
                           .arg(t("Mobile Web Race Title"), t("Mobile Web Expand"), iconContent("open_in_full"));
  const QString colB = QStringLiteral("<div class=\"stack col-b\">\n      %1\n      %2\n    </div>")
                           .arg(card("card tall", "account_tree", "Mobile Web Ph Worktrees", "<div id=\"wtListMain\"></div>"),
                                card("card fit", "calendar_today", "Mobile Web Ph Calendar",
                                     "<div id=\"calendarGrid\" class=\"calendar\"></div>"));
  const QString colC = QStringLiteral("<div class=\"stack col-c\">\n      %1\n      %2\n    </div>")
                           .arg(insightsComboBlock(),
                                card("card grow", "smart_toy", "Mobile Web Ph Models", "<div id=\"modelList\"></div>"));
  const QString companion =
      QStringLiteral("<div id=\"companionCol\" class=\"companion\"><div class=\"zone-head\"><span class=\"zone-title\">%1</span>"
                     "<button id=\"collapseBtn\" class=\"msi icon-btn\" title=\"%2\" %3</button></div>"
                     "<div id=\"companionAlerts\"></div>%4</div>")
          .arg(t("Mobile Web Alerts Title"), t("Mobile Web Collapse"), iconContent("close"),
               card("card", "account_tree", "Mobile Web Ph Worktrees", "<div id=\"wtListCompanion\"></div>"));
  return QStringLiteral("<div id=\"mainRow\" class=\"main-row\">\n    %1\n    %2\n    %3\n    %4\n</div>")
      .arg(race, colB, colC, companion);
}

QString MobileWebMarkup::drawer() {
  return QStringLiteral("<div id=\"drawer\" class=\"drawer\"><div class=\"handle\"></div><div id=\"drawerBody\"></div></div>");
}

