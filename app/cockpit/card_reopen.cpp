#include "cockpit/card_reopen.h"

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_resume.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "groups/work_group_store.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

CardReopen::CardReopen(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
                       CardResume& resume, CockpitPersistence& persistence, QObject* parent)
    : QObject(parent),
      cards_(registry),
      live_(live),
      layout_(layout),
      births_(births),
      resume_(resume),
      persistence_(persistence) {}

CockpitSession* CardReopen::reopenedCard(const QString& sessionId) const {
  const QPointer<CockpitSession> card = reopened_.value(sessionId);
  if (!card || !cards_.sessions().contains(card.data())) return nullptr;
  return card.data();
}

std::optional<QString> CardReopen::memberGroupId(const QString& sessionId) const {
  for (const WorkGroup& group : cards_.userStores().groups.groups())
    if (group.sessionIds.contains(sessionId) || (group.roster && group.roster->count(sessionId))) return group.id;
  return std::nullopt;
}

bool CardReopen::focusHeld(const QString& sessionId) {
  CockpitSession* held = live_.sessionResuming(sessionId);
  if (!held) held = reopenedCard(sessionId);
  if (!held) return false;
  layout_.setFocused(held->id());
  return true;
}

void CardReopen::reopenMember(const GroupMemberInfo& member, bool retomando, Done done) {
  const auto answer = [&done](Outcome outcome) { if (done) done(outcome); };
  if (cards_.terminated()) return answer(Outcome::nothing);
  if (underWay_.contains(member.sessionId)) return answer(Outcome::underWay);
  if (focusHeld(member.sessionId)) return answer(Outcome::focused);
  if (retomando) return resume(member.sessionId, member.cwd, member.name, memberGroupId(member.sessionId), done);
  reopened_.insert(member.sessionId, openFresh(member));
  answer(Outcome::openedFresh);
}

void CardReopen::reopenFavorite(const FavoriteInfo& favorite, Done done) {
  const auto answer = [&done](Outcome outcome) { if (done) done(outcome); };
  if (cards_.terminated()) return answer(Outcome::nothing);
  if (favorite.program == QStringLiteral("shell")) {
    openShell(favorite);
    return answer(Outcome::openedFresh);
  }
  if (underWay_.contains(favorite.sessionId)) return answer(Outcome::underWay);
  if (focusHeld(favorite.sessionId)) return answer(Outcome::focused);
  if (!ResumableSession::canResume(favorite.sessionId)) return answer(Outcome::notResumable);
  resume(favorite.sessionId, favorite.cwd, favorite.name, std::nullopt, done);
}

void CardReopen::resume(const QString& sessionId, const QString& cwd, const QString& name,
                        const std::optional<QString>& groupId, Done done) {
  underWay_.insert(sessionId);
  QPointer<CardReopen> self(this);
  resume_.resumeFromCatalog(sessionId, cwd, name, [self, sessionId, done](CardResume::ResumeOutcome outcome) {
    if (!self) return;
    self->underWay_.remove(sessionId);
    Outcome told = Outcome::nothing;
    switch (outcome.kind) {
      case CardResume::ResumeOutcome::Kind::alreadyOpen: told = Outcome::focused; break;
      case CardResume::ResumeOutcome::Kind::opened:
        self->reopened_.insert(sessionId, outcome.card);
        told = Outcome::resumed;
        break;
      case CardResume::ResumeOutcome::Kind::cancelled: break;
    }
    if (done) done(told);
  }, groupId);
}

CockpitSession* CardReopen::openFresh(const GroupMemberInfo& member) {
  CockpitSession::Creation creation;
  creation.cwd = member.cwd;
  creation.name = member.name;
  creation.groupId = memberGroupId(member.sessionId);
  creation.vaultIds = CardBirths::semGateway(persistence_.prefs().vaults(member.cwd, CockpitPrefs::Program::agent),
                                             cards_.userStores().vaults.vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return births_.openFirst(new CockpitSession(creation, &cards_));
}

CockpitSession* CardReopen::openShell(const FavoriteInfo& favorite) {
  CockpitSession::Creation creation;
  creation.cwd = favorite.cwd;
  creation.name = favorite.name;
  creation.vaultIds = CardBirths::semGateway(persistence_.prefs().vaults(favorite.cwd, CockpitPrefs::Program::shell),
                                             cards_.userStores().vaults.vaults());
  creation.program = CockpitProgram::shell();
  creation.ambrel = AmbrelConfig::off();
  return births_.openFirst(new CockpitSession(creation, &cards_));
}
