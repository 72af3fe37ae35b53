// The cockpit file kept in step with the cards.
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"

namespace {

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace

CockpitPersistence::CockpitPersistence(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout,
                                       QObject* parent)
    : QObject(parent), cards_(registry), live_(live), layout_(layout), prefs_(std::make_unique<CockpitPrefs>()) {
  // The layout and density are saved with the cards.
  connect(&layout_, &CockpitLayoutState::layoutChanged, this, &CockpitPersistence::persist);
  connect(&layout_, &CockpitLayoutState::densityChanged, this, &CockpitPersistence::persist);
}

CockpitPersistence::~CockpitPersistence() = default;

CockpitPrefs::Program CockpitPersistence::memoryProgram(const CockpitSession& session) {
  return session.program().isShell() ? CockpitPrefs::Program::shell : CockpitPrefs::Program::agent;
}

void CockpitPersistence::setRestored() {
  if (restored_) return;
  restored_ = true;
  Q_EMIT restoredChanged();
}

void CockpitPersistence::setRestoring(bool restoring) {
  if (restoring_ == restoring) return;
  restoring_ = restoring;
  Q_EMIT restoringChanged();
}

CockpitPrefs::Slot CockpitPersistence::slotOf(const CockpitSession& session) const {
  const auto live = live_.resolved().constFind(session.id());
  const bool paired = live != live_.resolved().constEnd();
  CockpitPrefs::Slot slot;
  slot.cwd = live_.liveCwd(session);
  slot.name = session.localName().value_or(session.requestedName());
  slot.resume = paired ? std::optional<QString>(live->sessionId) : session.resumeSessionId();
  if (!session.vaultIds().isEmpty()) slot.vaultIds = session.vaultIds();
  if (session.modelChoice() != ModelChoice::automatic()) {
    slot.modelChoice = session.modelChoice().storageKey();
    slot.modelChoiceBaseURL = session.modelChoiceBaseURL();
  }
  if (session.program().isShell()) slot.program = QStringLiteral("shell");
  if (!session.ambrel().isOff()) slot.ambrel = session.ambrel().toJson();
  slot.noteId = session.noteId();
  slot.localId = uuidText(session.id());
  if (session.parentSessionId()) slot.parentLocalId = uuidText(*session.parentSessionId());
  slot.startedAt = session.startedAt().toMSecsSinceEpoch();
  // A fork not yet paired with its own session would otherwise come back as a plain resume of
  // its source, and two agents would then drive one conversation.
  if (session.forkFromResume() && !paired && slot.resume) slot.forkFromResume = true;
  // Paired before its first turn, the fork's own session has no transcript yet: the parent it came
  // from is what brings its conversation back.
  slot.forkParent = session.forkParentSessionId();
  slot.forkPoint = session.forkPoint();
  return slot;
}

void CockpitPersistence::persist() {
  if (!restored_ || restoring_ || finalStateWritten_) return;
  QList<CockpitPrefs::Slot> slots;
  slots.reserve(cards_.sessions().size());
  for (const CockpitSession* session : cards_.sessions()) slots.append(slotOf(*session));
  prefs_->save(slots, layout_.layout(), layout_.density());
}

void CockpitPersistence::keepAnchors(const QHash<QUuid, LiveSession>& resolved) {
  QHash<QUuid, QString> anchors;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) anchors.insert(it.key(), it->sessionId);
  if (anchors != persistedAnchors_) {
    persistedAnchors_ = anchors;
    persist();
  }
}

void CockpitPersistence::writeFinalState() {
  persist();
  finalStateWritten_ = true;
}
