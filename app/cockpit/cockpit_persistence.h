// The cockpit file kept in step with the cards: each card's slot (its folder, name, session to
// resume, vaults, model, note and parent), the layout and density, written whole on each change
// once the file has been restored, and never again after the last write at quit.
//
// Main thread only. `restored` and `restoring` notify on each change. A change of the layout or
// density writes the file; the other parts call persist() after their changes.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <memory>

#include "cockpit/cockpit_prefs.h"
#include "live/live_session.h"

class CardRegistry;
class CockpitLayoutState;
class CockpitSession;
class LiveMatching;

class CockpitPersistence : public QObject {
  Q_OBJECT
 public:
  CockpitPersistence(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout,
                     QObject* parent = nullptr);
  ~CockpitPersistence() override;

  CockpitPrefs& prefs() { return *prefs_; }
  const CockpitPrefs& prefs() const { return *prefs_; }
  bool restored() const { return restored_; }
  bool restoring() const { return restoring_; }
  void setRestored();
  void setRestoring(bool restoring);

  void persist();
  // The file follows every change of a card's live session, so that its slot resumes it.
  void keepAnchors(const QHash<QUuid, LiveSession>& resolved);
  // The last write, at quit: nothing may replace the cards afterwards.
  void writeFinalState();
  // The key kind under which the card's folder remembers vaults and notes.
  static CockpitPrefs::Program memoryProgram(const CockpitSession& session);

 Q_SIGNALS:
  void restoredChanged();
  void restoringChanged();

 private:
  CockpitPrefs::Slot slotOf(const CockpitSession& session) const;

  CardRegistry& cards_;
  LiveMatching& live_;
  CockpitLayoutState& layout_;
  std::unique_ptr<CockpitPrefs> prefs_;
  QHash<QUuid, QString> persistedAnchors_;
  bool restored_ = false;
  bool restoring_ = false;
  // Set once terminateAll has written the cards at quit.
  bool finalStateWritten_ = false;
};
