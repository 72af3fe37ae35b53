#include "phone/mobile_web_labels.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "kit/localization_manager.h"

namespace MobileWebLabels {

namespace {

// Label name in the page script, translation key.
constexpr std::pair<const char*, const char*> kPageLabels[] = {
    {"connecting", "Mobile Web Connecting"},
    {"live", "Mobile Web Live"},
    {"reconnecting", "Mobile Web Reconnecting"},
    {"esperando", "Mobile Web State Waiting"},
    {"trabalhando", "Mobile Web State Working"},
    {"repouso", "Mobile Web State Idle"},
    {"tokensSuffix", "Mobile Web Tokens Suffix"},
    {"sessionsSuffix", "Mobile Web Sessions Suffix"},
    {"gbSuffix", "Mobile Web GB Suffix"},
    {"cpuSuffix", "Mobile Web CPU Suffix"},
    {"minSuffix", "Mobile Web Min Suffix"},
    {"tokPerMin", "Mobile Web Tok Per Min"},
    {"allow", "Mobile Web Allow"},
    {"deny", "Mobile Web Deny"},
    {"noAlerts", "Mobile Web No Alerts"},
    {"seeAll", "Mobile Web See All"},
    {"resetsIn", "Mobile Web Resets In"},
    {"atClock", "Mobile Web At Clock"},
    {"projectedAtReset", "Mobile Web Projected At Reset"},
    {"projectionUnavailable", "Mobile Web Projection Unavailable"},
    {"burnExhausted", "Mobile Web Burn Exhausted"},
    {"gaugeCalm", "Mobile Web Gauge Calm"},
    {"gaugeModerate", "Mobile Web Gauge Moderate"},
    {"gaugeHot", "Mobile Web Gauge Hot"},
    {"ringUsed", "Mobile Web Ring Used"},
    {"pace", "Mobile Web Pace"},
    {"pacePts", "Mobile Web Pace Points"},
    {"paceAbove", "Mobile Web Pace Above"},
    {"paceBelow", "Mobile Web Pace Below"},
    {"paceOn", "Mobile Web Pace On"},
    {"winEmpty", "Mobile Web Win Empty"},
    {"ceilingLabel", "Mobile Web Ph Ceiling"},
    {"wtEmpty", "Mobile Web Wt Empty"},
    {"wtMeasuring", "Mobile Web Wt Measuring"},
    {"wtFrom", "Worktree From"},
    {"wtFromFork", "Worktree From Fork"},
    {"wtFromUnknown", "Worktree From Unknown"},
    {"tapRefresh", "Mobile Web Tap Refresh"},
    {"adviceNone", "Mobile Web Advice None"},
    {"refreshedAt", "Mobile Web Refreshed At"},
    {"labelTeams", "Mobile Web Label Teams"},
    {"labelWorkspaces", "Mobile Web Label Workspaces"},
    {"labelProjects", "Mobile Web Label Projects"},
    {"labelFavorites", "Mobile Web Label Favorites"},
    {"permMissingPrefix", "Mobile Web Permissions Missing Prefix"},
    {"permAllGranted", "Mobile Web Permissions All Granted"},
    {"fleetWaitingSuffix", "Mobile Web Fleet Waiting Suffix"},
    {"fleetFlowing", "Mobile Web Fleet Flowing"},
    {"themeDark", "Mobile Web Theme Dark"},
    {"themeLight", "Mobile Web Theme Light"},
    {"themeAmbrelPink", "Mobile Web Theme Ambrel Pink"},
    {"themeSynthwave", "Mobile Web Theme Synthwave"},
    {"themeGruvbox", "Mobile Web Theme Gruvbox"},
    {"themeAyu", "Mobile Web Theme Ayu"},
    {"themeMatrix", "Mobile Web Theme Matrix"},
    {"themeLcdRetro", "Mobile Web Theme Lcd Retro"},
    {"collapse", "Mobile Web Collapse"},
    {"fullscreen", "Mobile Web Fullscreen"},
    {"exitFullscreen", "Mobile Web Exit Fullscreen"},
    {"allowRefused", "Mobile Web Allow Refused"},
};

// Escapes what nlohmann's encoder leaves as is but a script element must not hold.
QByteArray pageScriptSafe(const std::string& json) {
  QByteArray out;
  out.reserve(qsizetype(json.size()));
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '<') {
      out.append("\\u003c");
    } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
      out.append(json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
      i += 2;
    } else {
      out.append(c);
    }
  }
  return out;
}

}  // namespace

Lookup interfaceLookup() {
  return [](const QString& key) { return localized(key); };
}

QByteArray labelsJson(const Lookup& lookup) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [name, key] : kPageLabels) object[name] = lookup(QString::fromLatin1(key)).toStdString();
  try {
    return pageScriptSafe(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  } catch (const nlohmann::json::exception&) {
    return QByteArrayLiteral("{}");
  }
}

QByteArray labelsScript(const Lookup& lookup) {
  return QByteArrayLiteral("const L = ") + labelsJson(lookup) + QByteArrayLiteral(";\n");
}

QString htmlEscaped(const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;")); }

}  // namespace MobileWebLabels
