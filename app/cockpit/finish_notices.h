// Finish notices: the end of an agent's turn told on the channels its card chose, and in the alert
// feed.
//
// Main thread only. The channels of each card live in memory only; a card has an entry only while
// one of its flags is on. Closing a card drops its entry, relaunching carries it over.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

#include "alerts/megaphone_channels.h"
#include "cockpit/cockpit_clock.h"

class CardRegistry;
class CardTitles;
class CCTranscriptReader;
class CockpitLayoutState;
class CockpitSession;
class LiveMatching;

class FinishNotices : public QObject {
  Q_OBJECT
 public:
  static constexpr double kFinishNoticeGap = 3;
  static constexpr double kFinishToastSeconds = 10;
  static constexpr int kFinishPreviewCap = 280;

  FinishNotices(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CockpitLayoutState& layout,
                CCTranscriptReader& reader, const CockpitClock& clock, QObject* parent = nullptr);

  // Brings the cockpit window forward when a notice is clicked.
  std::function<void()> revealCockpit;
  // Opens the cockpit window with its notification channels sheet (a card's "Card Megaphone
  // Configure"); unset, the link only closes what showed it.
  std::function<void()> openMegaphoneConfig;

  const QHash<QUuid, MegaphoneChannels>& notifyChannels() const { return notifyChannels_; }
  void setNotifyChannels(const MegaphoneChannels& channels, const CockpitSession& session);
  // A stop of `sessionId`: its card's notice on the card's channels that can be used now (a
  // preview of the last answer as the native body), and a `sessionFinished` alert. A second stop
  // of the session within kFinishNoticeGap seconds sends nothing. Returns at once.
  void agentFinished(const QString& sessionId, const QString& transcriptPath);
  void forgetCard(const QUuid& id);
  void carryChannels(const QUuid& oldId, const QUuid& newId);

 Q_SIGNALS:
  void notifyChannelsChanged();

 private:
  // The native finish notice's body: a preview of the answer that ended the turn when wanted and
  // read in time, else the plain text.
  void nativeBody(const QString& sessionId, const QString& transcriptPath, bool precisaDePreview,
                  std::function<void(QString)> done);
  void sendFinishNotice(const QUuid& cardId, const QString& name, const MegaphoneChannels& inEffect, const QString& body);

  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
  CockpitLayoutState& layout_;
  CCTranscriptReader& reader_;
  const CockpitClock& clock_;
  QHash<QUuid, MegaphoneChannels> notifyChannels_;
  QHash<QString, QDateTime> lastFinishNotice_;  // agent session id to its last finish notice
};
