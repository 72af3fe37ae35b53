// The session titles of the cockpit's cards, read from their transcripts on the first tick and
// then every fifth, and the names a card goes by that follow from them.
//
// Main thread only. `titles` and `titleTick` notify on every pass that changes or counts them; an
// answer of a superseded pass, or one arriving after quit, is dropped.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "catalog/cc_transcript_reader.h"
#include "live/live_session.h"

class CardRegistry;
class CockpitSession;
class LiveMatching;

class CardTitles : public QObject {
  Q_OBJECT
 public:
  using TitleReader = std::function<void(const QList<CCTranscriptReader::Alvo>& alvos,
                                         std::function<void(QList<CCTranscriptReader::CardTitle>)> done)>;

  CardTitles(CardRegistry& registry, LiveMatching& live, CCTranscriptReader& reader, QObject* parent = nullptr);

  // Reads the titles of a title pass; the store's own transcript reader unless replaced. `done`
  // runs on the main thread.
  TitleReader readTitles;

  const QHash<QUuid, QString>& titles() const { return titles_; }
  int titleTick() const { return titleTick_; }
  // The card's title is now `title`: the agent took a rename, which its transcript holds from now
  // on, so the names that follow from the title change at once rather than at the next pass.
  void retitle(const QUuid& cardId, const QString& title);
  // Counts a tick and, when a pass is due, reads the titles of the paired cards.
  void refreshTitles(const QHash<QUuid, LiveSession>& resolved);

  // The name a card goes by in targets and notices: its title, else its live session's name,
  // else its requested name.
  QString presentedName(const CockpitSession& session) const;
  // The name a card shows as: its title, else its live session's name, else the name given in
  // the app (a renamed shell), else its requested name.
  QString cardDisplayName(const CockpitSession& session) const;
  // The session's nickname when it has a non-empty one, else `fallback`: in the app's session
  // prefs, or in `aliases` (a session prefs' aliases).
  static QString displayName(const std::optional<QString>& sessionId, const QString& fallback);
  static QString displayName(const QHash<QString, QString>& aliases, const std::optional<QString>& sessionId,
                             const QString& fallback);

 Q_SIGNALS:
  void titlesChanged();
  void titleTickChanged();

 private:
  friend struct CockpitStoreProbe;
  void applyTitles(int pass, const QList<CCTranscriptReader::CardTitle>& answers, const QSet<QUuid>& matched);

  CardRegistry& cards_;
  LiveMatching& live_;
  CCTranscriptReader& reader_;
  QHash<QUuid, QString> titles_;
  int titleTick_ = 0;
  int titlePass_ = 0;  // the latest title pass; an answer of an older one is dropped
};
