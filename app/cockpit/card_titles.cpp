// Two duties of the tick: the session titles read from the transcripts, and the one claim each card
// opened for a work group makes on its group once it is paired with its live session.
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "cockpit/cockpit_store.h"
#include "kit/paths.h"

namespace {

// Titles are read on the first tick and then on every fifth.
constexpr int kTitleEvery = 5;

}  // namespace

void CockpitStore::refreshTitles(const QHash<QUuid, LiveSession>& resolved) {
  ++titleTick_;
  Q_EMIT titleTickChanged();
  if (titleTick_ % kTitleEvery != 1) return;
  QList<CCTranscriptReader::Alvo> alvos;
  QSet<QUuid> matched;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    alvos.append({it.key(), it->sessionId});
    matched.insert(it.key());
  }
  // A newer pass supersedes this one: its answer is then dropped, as it is after quit.
  const int pass = ++titlePass_;
  QPointer<CockpitStore> self(this);
  auto done = [self, pass, matched](QList<CCTranscriptReader::CardTitle> answers) {
    if (self) self->applyTitles(pass, answers, matched);
  };
  if (readTitles)
    readTitles(alvos, done);
  else
    transcriptReader_->sessionTitles(alvos, done);
}

void CockpitStore::applyTitles(int pass, const QList<CCTranscriptReader::CardTitle>& answers,
                               const QSet<QUuid>& matched) {
  if (pass != titlePass_ || terminated_) return;
  QHash<QUuid, QString> titles = titles_;
  for (const CCTranscriptReader::CardTitle& answer : answers) titles.insert(answer.cardId, answer.title);
  // Cards that lost their live session, and closed cards, lose their title.
  for (auto it = titles.begin(); it != titles.end();) it = matched.contains(it.key()) ? std::next(it) : titles.erase(it);
  titles_ = titles;
  Q_EMIT titlesChanged();
}

void CockpitStore::claimGroups(const QHash<QUuid, LiveSession>& resolved) {
  QSet<QString> liveIds;
  for (const LiveSession& live : liveSessions_) liveIds.insert(live.sessionId);
  for (const CockpitSession* session : sessions_) {
    if (!session->launchGroupId() || groupClaimed_.contains(session->id())) continue;
    const auto live = resolved.constFind(session->id());
    if (live == resolved.cend()) continue;
    // Once per card and run, whatever the claim answers.
    groupClaimed_.insert(session->id());
    const QString name = live->name.value_or(Paths::lastPathComponent(live->cwd));
    WorkGroupStore::shared().claim(live->sessionId, live->cwd, name, *session->launchGroupId(), liveIds);
  }
}

bool CockpitStore::awaitingClaim(const LiveSession& live) const {
  if (live.pid <= 0) return false;
  for (const CockpitSession* session : sessions_) {
    if (!session->launchGroupId() || groupClaimed_.contains(session->id()) || !session->terminal()) continue;
    if (qint32(session->terminal()->processId()) == live.pid) return true;
  }
  return false;
}
