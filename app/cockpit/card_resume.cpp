// Opening a session picked in the catalog without ever running one agent session in two places:
// a card that holds it is brought forward, and a live process of it outside the cockpit is forked
// from, taken over or left alone, as the user answers. Also forks of agent sessions running
// outside the cockpit into cards of its own; the outside session keeps running untouched.
#include <QCoreApplication>
#include <QThreadPool>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_resume.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "kit/paths.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

CardResume::CardResume(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
                       CockpitPersistence& persistence, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), layout_(layout), births_(births), persistence_(persistence) {}

CockpitSession* CardResume::makeResumeCard(const ResumeRequest& request, bool fork) {
  CockpitSession::Creation creation;
  creation.cwd = request.cwd;
  creation.name = fork ? CardBirths::suggestNameForFork(request.name, births_.takenNames()) : request.name;
  creation.resumeSessionId = request.sessionId;
  creation.fork = fork;
  creation.groupId = request.groupId;
  creation.vaultIds = CardBirths::semGateway(persistence_.prefs().vaults(request.cwd, CockpitPrefs::Program::agent),
                                             cards_.userStores().vaults.vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return new CockpitSession(creation, &cards_);
}

void CardResume::resumeFromCatalog(const QString& sessionId, const QString& cwd, const QString& name,
                                     std::function<void(ResumeOutcome)> done, const std::optional<QString>& groupId) {
  const ResumeRequest request{sessionId, cwd, name, groupId};
  auto answer = [done](ResumeOutcome::Kind kind, CockpitSession* card = nullptr) {
    if (done) done(ResumeOutcome{kind, card});
  };
  // The id becomes the argument after --resume: an option or a path is never passed on.
  if (cards_.terminated() || !ResumableSession::isResumableId(sessionId)) return answer(ResumeOutcome::Kind::cancelled);
  if (CockpitSession* open = live_.sessionResuming(sessionId)) {
    layout_.setFocused(open->id());
    return answer(ResumeOutcome::Kind::alreadyOpen, open);
  }
  QPointer<CardResume> self(this);
  const SessionRegistry registry = live_.sessionRegistry();
  QThreadPool::globalInstance()->start([self, registry, sessionId, request, answer] {
    const QList<LiveSession> live = registry.snapshot();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, live, sessionId, request, answer] {
          if (!self || self->cards_.terminated()) return;
          const QSet<qint32> ours = self->live_.ourPids();
          const LiveSession* conflict = nullptr;
          for (const LiveSession& session : live)
            if (session.sessionId == sessionId && !ours.contains(session.pid)) {
              conflict = &session;
              break;
            }
          if (!conflict) return answer(ResumeOutcome::Kind::opened, self->births_.openFirst(self->makeResumeCard(request, false)));
          const auto ask = self->askResumeConflict ? self->askResumeConflict : ResumeConflict::Ask(ResumeConflict::ask);
          const ResumeConflict::Decision decision = ask(*conflict);
          // The question is modal: the store may have quit while it was open.
          if (!self || self->cards_.terminated()) return;
          switch (decision) {
            case ResumeConflict::Decision::fork:
              return answer(ResumeOutcome::Kind::opened, self->births_.openFirst(self->makeResumeCard(request, true)));
            case ResumeConflict::Decision::cancel: return answer(ResumeOutcome::Kind::cancelled);
            case ResumeConflict::Decision::takeOver: break;
          }
          const qint32 pid = conflict->pid;
          ResumeConflict::terminate(*conflict, 5, [self, pid, request, answer](bool gone) {
            if (!self || self->cards_.terminated()) return;
            if (!gone) {
              Toaster::shared().show(localizedFormat(QStringLiteral("Resume Takeover Failed"), {QString::number(pid)}),
                                     Toaster::Style::error);
              return answer(ResumeOutcome::Kind::cancelled);
            }
            answer(ResumeOutcome::Kind::opened, self->births_.openFirst(self->makeResumeCard(request, false)));
          });
        },
        Qt::QueuedConnection);
  });
}

CockpitSession* CardResume::forkExternal(const LiveSession& live) {
  // The id becomes the argument after --resume: an option or a path is never passed on.
  if (cards_.terminated() || !ResumableSession::isResumableId(live.sessionId)) return nullptr;
  if (!CCTranscript::resolvePath(std::nullopt, live.sessionId)) return nullptr;
  CockpitSession::Creation creation;
  creation.cwd = live.cwd;
  creation.name = CardBirths::suggestNameForFork(live.name.value_or(Paths::lastPathComponent(live.cwd)), births_.takenNames());
  creation.resumeSessionId = live.sessionId;
  creation.fork = true;
  creation.vaultIds = CardBirths::semGateway(persistence_.prefs().vaults(live.cwd, CockpitPrefs::Program::agent),
                                             cards_.userStores().vaults.vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return births_.openFirst(new CockpitSession(creation, &cards_));
}
