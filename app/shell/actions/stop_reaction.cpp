#include "shell/actions/stop_reaction.h"

#include <QPointer>

StopReaction::StopReaction(Steps steps, QObject* parent) : QObject(parent), steps_(std::move(steps)) {}

void StopReaction::onStop(const StopInfo& info) {
  handleCCStopped(info);
  // The recorder may learn of the stop after the cache bar was re-armed: a call of its own.
  QMetaObject::invokeMethod(
      this,
      [self = QPointer(this), sessionId = info.sessionId] {
        if (self && self->steps_.noteStopped) self->steps_.noteStopped(sessionId);
      },
      Qt::QueuedConnection);
}

void StopReaction::handleCCStopped(const StopInfo& info) {
  if (steps_.handleCCResponse)
    steps_.handleCCResponse(info, [self = QPointer(this)] {
      if (self && self->steps_.notifyCCStopped) self->steps_.notifyCCStopped();
    });
  const std::optional<QString> path = info.transcriptPath.isEmpty() ? std::nullopt : std::optional(info.transcriptPath);
  if (steps_.relay) steps_.relay(info.sessionId, path);
  if (steps_.agentFinished) steps_.agentFinished(info.sessionId, info.transcriptPath);
  if (steps_.armCacheBar) steps_.armCacheBar(info.sessionId, info.transcriptPath);
}
