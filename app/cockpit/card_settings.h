// The settings a user changes on an open card: its vaults, its model and its scratchpad note, and
// the question whether to restart a card a change left needing it.
//
// Main thread only. Each change is persisted at once; vault and note choices are also remembered
// for the card's folder, gateway vaults left out. `applyPrompt` notifies only when it changes.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "gateways/model_choice.h"
#include "notes/scratchpad_indexer.h"

class CardRegistry;
class CardTitles;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;

class CardSettings : public QObject {
  Q_OBJECT
 public:
  CardSettings(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CockpitPersistence& persistence,
               QObject* parent = nullptr);

  const std::optional<QUuid>& applyPrompt() const { return applyPrompt_; }
  // Set back to none by the card's view once its restart question closes.
  void setApplyPrompt(const std::optional<QUuid>& id);
  // Raise `applyPrompt` when the change makes the card need a restart.
  void setVaultIds(const QStringList& ids, CockpitSession& session);
  void setModelChoice(const ModelChoice& choice, CockpitSession& session);
  // The card's scratchpad note: its own, else the folder's remembered one when no other card holds
  // it and it still exists, else a new one.
  QString noteId(CockpitSession& session);
  // The notes of the cards matched to a live agent session whose note still exists.
  QList<ScratchpadIndexer::Binding> noteBindings() const;

 Q_SIGNALS:
  void applyPromptChanged();

 private:
  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
  CockpitPersistence& persistence_;
  std::optional<QUuid> applyPrompt_;
};
