#include "fleet/fleet_texts.h"

#include "kit/color_hex.h"
#include "kit/text/outside_text.h"
#include "kit/localization_manager.h"
#include "usage/usage_format.h"

namespace FleetTexts {

QString lampHelp(FleetState state, int count) {
  switch (state) {
    case FleetState::esperando: return localizedFormat(QStringLiteral("Fleet Lamp Waiting"), {QString::number(count)});
    case FleetState::trabalhando: return localizedFormat(QStringLiteral("Fleet Lamp Working"), {QString::number(count)});
    case FleetState::repouso: break;
  }
  return localizedFormat(QStringLiteral("Fleet Lamp Resting"), {QString::number(count)});
}

QString alertLampHelp(int count) { return localizedFormat(QStringLiteral("Alert Lamp Help"), {QString::number(count)}); }

QString stateTitle(FleetState state) {
  switch (state) {
    case FleetState::esperando: return localized(QStringLiteral("Fleet Waiting You"));
    case FleetState::trabalhando: return localized(QStringLiteral("Fleet Working"));
    case FleetState::repouso: break;
  }
  return localized(QStringLiteral("Fleet Resting"));
}

bool heldByPanel(const FleetRow& row) { return row.holder == WaitHolder::nossoPainel; }

QString waitText(const FleetRow& row) {
  if (row.detail) return OutsideText::oneLine(*row.detail);
  if (row.holder == WaitHolder::claudeNoCard) return localized(QStringLiteral("Fleet Held By Card"));
  return localized(QStringLiteral("Fleet Waiting Unknown"));
}

QString waitHelp(const FleetRow& row) {
  return localized(heldByPanel(row) ? QStringLiteral("Fleet Held By Panel Help") : QStringLiteral("Fleet Held By Card Help"));
}

QString rowHelp(const QString& name, bool selected) {
  return localizedFormat(selected ? QStringLiteral("Fleet Float Active Help") : QStringLiteral("Fleet Float Open Help"),
                         {OutsideText::oneLine(name)});
}

QString tokensText(const RaceStanding& standing) {
  return standing.tokens ? UsageFormat::tokens(*standing.tokens) : QStringLiteral("—");
}

QString raceHelp(const RaceStanding& standing) {
  return localizedFormat(QStringLiteral("Fleet Race Row Help"), {OutsideText::oneLine(standing.row.name), tokensText(standing)});
}

std::optional<QString> distance(const RaceDelta& delta) {
  switch (delta.kind) {
    case RaceDelta::Kind::leader: return localized(QStringLiteral("Fleet Race Leader"));
    case RaceDelta::Kind::tied: return QStringLiteral("=");
    case RaceDelta::Kind::belowUnderOne: return QStringLiteral("-<1%");
    case RaceDelta::Kind::below: return QStringLiteral("-%1%").arg(delta.percent);
    case RaceDelta::Kind::unknown: break;
  }
  return std::nullopt;
}

QString raceLine(const RaceStanding& standing, const QDateTime& now) {
  QStringList parts;
  if (const std::optional<QString> gap = distance(standing.delta)) parts.append(*gap);
  if (standing.lastAt) parts.append(UsageFormat::liveClock(*standing.lastAt, now));
  return parts.join(QStringLiteral("  ·  "));
}

bool opensInCockpit(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ControlModifier); }

std::optional<QColor> groupColor(const FleetRow& row) { return ColorHex::color(row.groupHex); }

}  // namespace FleetTexts
