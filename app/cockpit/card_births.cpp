// New agent and shell cards, and the naming rules every card-opening operation shares.
#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"

namespace {

constexpr int kLastNumberedName = 99;

// Four upper-case hexadecimal characters of a new UUID: the last resort once every numbered
// candidate is taken, not compared with the names in use.
QString randomNameTag() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper(); }

// `first`, then `numbered` + 2 ... 99, then `fallback` + a random tag.
QString firstFreeName(const QString& first, const QString& numbered, const QString& fallback,
                      const QSet<QString>& taken) {
  if (!taken.contains(first)) return first;
  for (int n = 2; n <= kLastNumberedName; ++n) {
    const QString candidate = numbered + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return fallback + randomNameTag();
}

}  // namespace

void CockpitStore::newSession(const AmbrelConfig& config) {
  if (terminated_) return;
  const auto folder = pickFolder ? pickFolder(localized(QStringLiteral("Cockpit New Session"))) : std::nullopt;
  if (!folder) return;
  if (config.isExperiment()) {
    // A supervised card opens once the preflight sheet has confirmed its launch settings.
    setPendingPreflight(TendrelPreflightRequest{*folder, config});
    return;
  }
  openCard(*folder, CockpitPrefs::Program::agent, config);
}

void CockpitStore::newShell() {
  if (terminated_) return;
  const auto folder = pickFolder ? pickFolder(localized(QStringLiteral("Cockpit New Shell"))) : std::nullopt;
  if (!folder) return;
  openCard(*folder, CockpitPrefs::Program::shell, AmbrelConfig::off());
}

CockpitSession* CockpitStore::openCardIn(const QString& folder, CockpitPrefs::Program program) {
  if (terminated_) return nullptr;
  return openCard(folder, program, AmbrelConfig::off());
}

CockpitSession* CockpitStore::openCard(const QString& folder, CockpitPrefs::Program program, const AmbrelConfig& config) {
  const bool shell = program == CockpitPrefs::Program::shell;
  CockpitSession::Creation creation;
  creation.cwd = folder;
  creation.name = suggestName(folder, takenNames());
  creation.vaultIds = semGateway(prefs_->vaults(folder, program), EnvVaultStore::shared().vaults());
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.ambrel = shell ? AmbrelConfig::off() : config;
  CockpitSession* session = openFirst(new CockpitSession(creation, this));
  // What is typed next goes to the card just asked for, not to the button that asked.
  darTecladoAo(session, kKeyboardTries);
  return session;
}

CockpitSession* CockpitStore::openFirst(CockpitSession* session) {
  QList<CockpitSession*> cards = sessions_;
  cards.prepend(session);
  setSessions(cards);
  session->start();
  setActiveTerminal(session->id());
  persist();
  return session;
}

QStringList CockpitStore::semGateway(const QStringList& ids, const QList<EnvVault>& vaults) {
  QSet<QString> gateways;
  for (const EnvVault& vault : vaults)
    if (vault.isGatewayKind()) gateways.insert(vault.id);
  QStringList kept;
  for (const QString& id : ids)
    if (!gateways.contains(id)) kept.append(id);
  return kept;
}

QSet<QString> CockpitStore::takenNames() const {
  QSet<QString> names;
  for (const CockpitSession* session : sessions_) names.insert(session->localName().value_or(session->requestedName()));
  for (const LiveSession& live : resolved_)
    if (live.name) names.insert(*live.name);
  return names;
}

QString CockpitStore::suggestName(const QString& forCwd, const QSet<QString>& taken) {
  const QString base = Paths::lastPathComponent(forCwd);
  if (base.isEmpty()) return QStringLiteral("session");
  const QString dash = base + QLatin1Char('-');
  return firstFreeName(base, dash, dash, taken);
}

QString CockpitStore::suggestNameForFork(const QString& name, const QSet<QString>& taken) {
  static const QRegularExpression suffix(QStringLiteral("-fork\\d*$"));
  const QString base = QString(name).remove(suffix) + QStringLiteral("-fork");
  return firstFreeName(base, base, base + QLatin1Char('-'), taken);
}

QString CockpitStore::suggestNameForHandoff(const QString& name, const QSet<QString>& taken) {
  static const QRegularExpression suffix(QStringLiteral("-(fork|handoff)\\d*$"));
  const QString base = QString(name).remove(suffix) + QStringLiteral("-handoff");
  return firstFreeName(base, base, base + QLatin1Char('-'), taken);
}
