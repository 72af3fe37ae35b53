// What the end of an agent's turn (its Stop hook) does, in this order: the runtime shows the
// awaited answer or, when it awaited none, the outside terminal's finish notice runs; the answer is
// relayed to the cards linked downstream; the card's own finish notice; the card's cache bar is
// re-armed from the transcript; and then, as a queued call after all of that returned, the
// activity recorder learns that the session stopped.
//
// Main thread only. Every step is a function set by the owner; an unset step is skipped.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "decisions/stop_info.h"

class StopReaction : public QObject {
  Q_OBJECT
 public:
  struct Steps {
    // Shows the answer the runtime awaited, else calls the fallback: exactly one of the two.
    std::function<void(const StopInfo&, std::function<void()> fallback)> handleCCResponse;
    std::function<void()> notifyCCStopped;
    std::function<void(const QString& sessionId, const std::optional<QString>& transcriptPath)> relay;
    std::function<void(const QString& sessionId, const QString& transcriptPath)> agentFinished;
    std::function<void(const QString& sessionId, const QString& transcriptPath)> armCacheBar;
    std::function<void(const QString& sessionId)> noteStopped;
  };

  explicit StopReaction(Steps steps, QObject* parent = nullptr);

  // The hook state's stop handler: handleCCStopped, then the recorder's stop mark as a queued call.
  void onStop(const StopInfo& info);
  void handleCCStopped(const StopInfo& info);

 private:
  Steps steps_;
};
