// Finish notices: the end of an agent's turn told on the channels its card chose, and in the
// alert feed.
#include <QPointer>

#include "alerts/alert_center.h"
#include "alerts/alert_channels.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "catalog/cc_transcript.h"
#include "catalog/cc_transcript_reader.h"
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_redactor.h"
#include "worktrees/git_tool_runner.h"

namespace {

// The chosen channels that can be used now.
MegaphoneChannels channelsInEffect(const MegaphoneChannels& chosen, const AlertChannelAvailability& available) {
  return {chosen.native && available.native, chosen.screenAlert && available.screenAlert, chosen.ntfy && available.ntfy,
          chosen.telegram && available.telegram, chosen.teams && available.teams};
}

}  // namespace

FinishNotices::FinishNotices(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CockpitLayoutState& layout,
                             CCTranscriptReader& reader, const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles), layout_(layout), reader_(reader), clock_(clock) {}

void FinishNotices::setNotifyChannels(const MegaphoneChannels& channels, const CockpitSession& session) {
  if (channels.any())
    notifyChannels_.insert(session.id(), channels);
  else
    notifyChannels_.remove(session.id());
  Q_EMIT notifyChannelsChanged();
}

void FinishNotices::agentFinished(const QString& sessionId, const QString& transcriptPath) {
  const std::optional<QUuid> cardId = live_.cardIdForSessionId(sessionId);
  CockpitSession* card = cardId ? cards_.card(*cardId) : nullptr;
  if (!card) return;  // a session outside the cockpit gets no notice
  const auto chosen = notifyChannels_.constFind(*cardId);
  if (chosen == notifyChannels_.cend() || !chosen->any()) return;
  const QDateTime now = cockpitNow(clock_);
  if (const auto last = lastFinishNotice_.constFind(sessionId); last != lastFinishNotice_.cend()) {
    const qint64 sinceMs = last->msecsTo(now);
    if (sinceMs < qint64(kFinishNoticeGap * 1000)) return;
  }
  lastFinishNotice_.insert(sessionId, now);
  const QString name = titles_.presentedName(*card);
  WebhookConfigStore& webhooks = WebhookConfigStore::shared();
  webhooks.load();
  // Fixed now: a change of the card's channels while the body is read does not change this notice.
  const MegaphoneChannels inEffect = channelsInEffect(*chosen, webhooks.bundle().availability());
  const QPointer<FinishNotices> self(this);
  const QUuid id = *cardId;
  nativeBody(sessionId, transcriptPath, inEffect.native, [self, id, name, inEffect](const QString& body) {
    if (self) self->sendFinishNotice(id, name, inEffect, body);
  });
}

void FinishNotices::sendFinishNotice(const QUuid& cardId, const QString& name, const MegaphoneChannels& inEffect,
                                    const QString& body) {
  const QString text = localizedFormat(QStringLiteral("Cockpit Finished Toast"), {name});
  const QPointer<FinishNotices> self(this);
  const auto openCard = [self, cardId] {
    if (!self) return;
    if (self->revealCockpit) self->revealCockpit();
    self->layout_.enterFullView(cardId);
  };
  if (inEffect.native) NativeNotifier::shared().send(name, body, openCard);
  if (inEffect.screenAlert)
    Toaster::shared().show(EnvRedactor::redact(text), Toaster::Style::success, kFinishToastSeconds, openCard);
  if (inEffect.anyWebhook()) {
    WebhookConfigStore& webhooks = WebhookConfigStore::shared();
    webhooks.load();
    const QList<WebhookConfig> targets = webhooks.bundle().configs(inEffect);
    if (!targets.isEmpty()) AlertChannels::sendWebhooks(targets, text);
  }
  AlertCenter::shared().record(AlertKind::sessionFinished, text);
}

void FinishNotices::nativeBody(const QString& sessionId, const QString& transcriptPath, bool precisaDePreview,
                              std::function<void(QString)> done) {
  const QString fallback = localized(QStringLiteral("Cockpit Finished Native Body"));
  if (!precisaDePreview) {
    // Still answered later, as the preview would be: the caller never runs inside this call.
    QMetaObject::invokeMethod(this, [done, fallback] { done(fallback); }, Qt::QueuedConnection);
    return;
  }
  const std::optional<QString> given = transcriptPath.isEmpty() ? std::nullopt : std::optional<QString>(transcriptPath);
  // Finding the file may search the agent's project folders: off the main thread.
  GitWorktrees::offload(
      this, [given, sessionId] { return CCTranscript::resolvePath(given, sessionId); },
      [this, done, fallback](std::optional<QString> path) {
        if (!path) return done(fallback);
        reader_.finishedText(*path, 262'144, std::chrono::seconds(2), std::chrono::milliseconds(300),
                                        std::chrono::milliseconds(50), [done, fallback](std::optional<QString> text) {
                                          const std::optional<QString> preview =
                                              text ? NativeNotifier::preview(*text, kFinishPreviewCap) : std::nullopt;
                                          done(preview.value_or(fallback));
                                        });
      });
}

void FinishNotices::forgetCard(const QUuid& id) {
  if (notifyChannels_.remove(id) > 0) Q_EMIT notifyChannelsChanged();
}

void FinishNotices::carryChannels(const QUuid& oldId, const QUuid& newId) {
  if (const auto channels = notifyChannels_.constFind(oldId); channels != notifyChannels_.cend()) {
    const MegaphoneChannels carried = *channels;
    notifyChannels_.remove(oldId);
    notifyChannels_.insert(newId, carried);
    Q_EMIT notifyChannelsChanged();
  }
}
