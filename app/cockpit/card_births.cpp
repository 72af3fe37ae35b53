// New agent and shell cards, cards opened beside their origin, and the naming rules every
// card-opening operation shares.
#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"
#include "cockpit/publish_field.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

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

CardBirths::CardBirths(CardRegistry& registry, LiveMatching& live, CardFocus& focus, CockpitLayoutState& layout,
                       CockpitPersistence& persistence, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), focus_(focus), layout_(layout), persistence_(persistence) {}

void CardBirths::setPendingPreflight(const std::optional<TendrelPreflightRequest>& request) {
  publishField(this, pendingPreflight_, request, &CardBirths::pendingPreflightChanged);
}

CockpitSession* CardBirths::newSession(const AmbrelConfig& config) {
  if (cards_.terminated()) return nullptr;
  const auto folder = pickFolder ? pickFolder(localized(QStringLiteral("Cockpit New Session"))) : std::nullopt;
  if (!folder) return nullptr;
  if (config.isExperiment()) {
    // A supervised card opens once the preflight sheet has confirmed its launch settings.
    setPendingPreflight(TendrelPreflightRequest{*folder, config});
    return nullptr;
  }
  return openCard(*folder, CockpitPrefs::Program::agent, config);
}

CockpitSession* CardBirths::newShell() {
  if (cards_.terminated()) return nullptr;
  const auto folder = pickFolder ? pickFolder(localized(QStringLiteral("Cockpit New Shell"))) : std::nullopt;
  if (!folder) return nullptr;
  return openCard(*folder, CockpitPrefs::Program::shell, AmbrelConfig::off());
}

CockpitSession* CardBirths::openCardIn(const QString& folder, CockpitPrefs::Program program) {
  if (cards_.terminated()) return nullptr;
  return openCard(folder, program, AmbrelConfig::off());
}

CockpitSession* CardBirths::openCard(const QString& folder, CockpitPrefs::Program program, const AmbrelConfig& config) {
  const bool shell = program == CockpitPrefs::Program::shell;
  CockpitSession::Creation creation;
  creation.cwd = folder;
  creation.name = suggestName(folder, takenNames());
  creation.vaultIds = semGateway(persistence_.prefs().vaults(folder, program), cards_.userStores().vaults.vaults());
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.ambrel = shell ? AmbrelConfig::off() : config;
  CockpitSession* session = openFirst(new CockpitSession(creation, &cards_));
  // Its repository is listed at once, as a restore lists those of the cards it brings back.
  cards_.userStores().workspaces.ensureRepositoryLater(folder);
  showStarted(*session);
  return session;
}

void CardBirths::showStarted(CockpitSession& card) {
  // What is typed next goes to the card just asked for, not to the control that asked; with another
  // card alone in the window, the new one takes its place there, or it would start unseen.
  if (layout_.focused())
    layout_.enterFullView(card.id());
  else
    focus_.darTecladoAo(&card, CardFocus::kKeyboardTries);
}

CockpitSession* CardBirths::openFirst(CockpitSession* session) {
  QList<CockpitSession*> cards = cards_.sessions();
  cards.prepend(session);
  cards_.setSessions(cards);
  session->start();
  focus_.setActiveTerminal(session->id());
  persistence_.persist();
  return session;
}

QStringList CardBirths::semGateway(const QStringList& ids, const QList<EnvVault>& vaults) {
  QSet<QString> gateways;
  for (const EnvVault& vault : vaults)
    if (vault.isGatewayKind()) gateways.insert(vault.id);
  QStringList kept;
  for (const QString& id : ids)
    if (!gateways.contains(id)) kept.append(id);
  return kept;
}

QSet<QString> CardBirths::takenNames() const {
  QSet<QString> names;
  for (const CockpitSession* session : cards_.sessions()) names.insert(session->localName().value_or(session->requestedName()));
  for (const LiveSession& live : live_.resolved())
    if (live.name) names.insert(*live.name);
  return names;
}

QString CardBirths::suggestName(const QString& forCwd, const QSet<QString>& taken) {
  const QString base = Paths::lastPathComponent(forCwd);
  if (base.isEmpty()) return QStringLiteral("session");
  const QString dash = base + QLatin1Char('-');
  return firstFreeName(base, dash, dash, taken);
}

QString CardBirths::suggestNameForFork(const QString& name, const QSet<QString>& taken) {
  static const QRegularExpression suffix(QStringLiteral("-fork\\d*$"));
  const QString base = QString(name).remove(suffix) + QStringLiteral("-fork");
  return firstFreeName(base, base, base + QLatin1Char('-'), taken);
}

QString CardBirths::suggestNameForHandoff(const QString& name, const QSet<QString>& taken) {
  static const QRegularExpression suffix(QStringLiteral("-(fork|handoff)\\d*$"));
  const QString base = QString(name).remove(suffix) + QStringLiteral("-handoff");
  return firstFreeName(base, base, base + QLatin1Char('-'), taken);
}

CockpitSession* CardBirths::openBeside(CockpitSession* card, const QUuid& originId) {
  openFirst(card);
  insertAdjacentToOrigin(*card, originId);
  return card;
}

void CardBirths::insertAdjacentToOrigin(CockpitSession& card, const QUuid& originId) {
  QList<CockpitSession*> cards = cards_.sessions();
  const qsizetype at = cards.indexOf(&card);
  if (at < 0) return;
  qsizetype originAt = -1;
  for (qsizetype i = 0; i < cards.size(); ++i)
    if (cards[i]->id() == originId) {
      originAt = i;
      break;
    }
  if (originAt < 0) return;
  cards.removeAt(at);
  if (at < originAt) --originAt;
  cards.insert(originAt + 1, &card);
  cards_.setSessions(cards);
  persistence_.persist();
}

QString CardBirths::nameBase(const CockpitSession& card) const {
  const auto live = live_.resolved().constFind(card.id());
  if (live != live_.resolved().cend() && live->name) return *live->name;
  return card.requestedName();
}
