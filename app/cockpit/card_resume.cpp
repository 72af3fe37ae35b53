// Opening a session picked in the catalog without ever running one agent session in two places:
// a card that holds it is brought forward, and a live process of it outside the cockpit is forked
// from, taken over or left alone, as the user answers.
#include <QCoreApplication>
#include <QThreadPool>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_vault_store.h"

CockpitSession* CockpitStore::makeResumeCard(const QString& sessionId, const QString& cwd, const QString& name,
                                             bool fork) {
  CockpitSession::Creation creation;
  creation.cwd = cwd;
  creation.name = fork ? suggestNameForFork(name, takenNames()) : name;
  creation.resumeSessionId = sessionId;
  creation.fork = fork;
  creation.vaultIds = semGateway(prefs_->vaults(cwd, CockpitPrefs::Program::agent), EnvVaultStore::shared().vaults());
  creation.program = CockpitProgram::agent();
  creation.ambrel = AmbrelConfig::off();
  return new CockpitSession(creation, this);
}

void CockpitStore::resumeFromCatalog(const QString& sessionId, const QString& cwd, const QString& name,
                                     std::function<void(ResumeOutcome)> done) {
  auto answer = [done](ResumeOutcome::Kind kind, CockpitSession* card = nullptr) {
    if (done) done(ResumeOutcome{kind, card});
  };
  // The id becomes the argument after --resume: an option or a path is never passed on.
  if (terminated_ || !isResumableId(sessionId)) return answer(ResumeOutcome::Kind::cancelled);
  if (CockpitSession* open = sessionResuming(sessionId)) {
    setFocused(open->id());
    return answer(ResumeOutcome::Kind::alreadyOpen, open);
  }
  QPointer<CockpitStore> self(this);
  const SessionRegistry registry = registry_;
  QThreadPool::globalInstance()->start([self, registry, sessionId, cwd, name, answer] {
    const QList<LiveSession> live = registry.snapshot();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, live, sessionId, cwd, name, answer] {
          if (!self || self->terminated_) return;
          const QSet<qint32> ours = self->ourPids();
          const LiveSession* conflict = nullptr;
          for (const LiveSession& session : live)
            if (session.sessionId == sessionId && !ours.contains(session.pid)) {
              conflict = &session;
              break;
            }
          if (!conflict) return answer(ResumeOutcome::Kind::opened, self->openFirst(self->makeResumeCard(sessionId, cwd, name, false)));
          const auto ask = self->askResumeConflict ? self->askResumeConflict : ResumeConflict::Ask(ResumeConflict::ask);
          const ResumeConflict::Decision decision = ask(*conflict);
          // The question is modal: the store may have quit while it was open.
          if (!self || self->terminated_) return;
          switch (decision) {
            case ResumeConflict::Decision::fork:
              return answer(ResumeOutcome::Kind::opened, self->openFirst(self->makeResumeCard(sessionId, cwd, name, true)));
            case ResumeConflict::Decision::cancel: return answer(ResumeOutcome::Kind::cancelled);
            case ResumeConflict::Decision::takeOver: break;
          }
          const qint32 pid = conflict->pid;
          ResumeConflict::terminate(*conflict, 5, [self, pid, sessionId, cwd, name, answer](bool gone) {
            if (!self || self->terminated_) return;
            if (!gone) {
              Toaster::shared().show(localizedFormat(QStringLiteral("Resume Takeover Failed"), {QString::number(pid)}),
                                     Toaster::Style::error);
              return answer(ResumeOutcome::Kind::cancelled);
            }
            answer(ResumeOutcome::Kind::opened, self->openFirst(self->makeResumeCard(sessionId, cwd, name, false)));
          });
        },
        Qt::QueuedConnection);
  });
}
