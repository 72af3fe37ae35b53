// Sending webhook batches and linking a Telegram chat.
#include <QCoreApplication>
#include <QRandomGenerator>
#include <memory>

#include "alerts/alert_channels.h"
#include "kit/debug_log.h"
#include "vault/env_redactor.h"

namespace {

// One batch: its targets go out one after another.
struct WebhookBatch {
  QList<WebhookConfig> targets;
  QString message;
  AlertChannels::Completion completion;
  std::chrono::milliseconds deadline;
  int next = 0;
  int successes = 0;
};

QString providerName(AlertProvider provider) { return AlertProviders::kRaw.rawString(provider); }

bool judgeAnswer(AlertProvider provider, const BoundedRequest::Answer& answer) {
  if (!answer.responded) {
    DebugLog::event(QStringLiteral("webhook_failed"),
                    {{QStringLiteral("provider"), providerName(provider)},
                     {QStringLiteral("error"), AlertChannels::errorName(answer)}});
    return false;
  }
  if (answer.status == 0) return false;  // not an HTTP answer
  if (answer.status >= 200 && answer.status <= 299) return true;
  DebugLog::event(QStringLiteral("webhook_status"), {{QStringLiteral("provider"), providerName(provider)},
                                                      {QStringLiteral("status"), QString::number(answer.status)}});
  return false;
}

void sendNext(const std::shared_ptr<WebhookBatch>& batch) {
  while (batch->next < batch->targets.size()) {
    const WebhookConfig target = batch->targets[batch->next++];
    auto call = AlertChannels::request(target, batch->message);
    if (!call) continue;  // cannot be sent: counts as failed, nothing logged
    call->limits.deadline = batch->deadline;
    BoundedRequest::send(*call, QCoreApplication::instance(), [batch, provider = target.provider](const auto& answer) {
      if (judgeAnswer(provider, answer)) ++batch->successes;
      sendNext(batch);
    });
    return;
  }
  if (batch->completion) batch->completion(batch->successes, static_cast<int>(batch->targets.size()));
}

}  // namespace

void AlertChannels::sendWebhooks(const QList<WebhookConfig>& targets, const QString& message, Completion completion,
                                 std::chrono::milliseconds deadline) {
  auto batch = std::make_shared<WebhookBatch>(
      WebhookBatch{targets, EnvRedactor::redact(message), std::move(completion), deadline, 0, 0});
  // The caller goes on at once, even for an empty batch.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [batch] { sendNext(batch); }, Qt::QueuedConnection);
}

QString AlertChannels::makeLinkCode() {
  static constexpr char kAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
  QString code;
  for (int i = 0; i < kLinkCodeLength; ++i)
    code += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof(kAlphabet) - 1))]);
  return code;
}

void AlertChannels::resolveTelegramChatId(const QString& tokenOrURL, const QString& code,
                                          std::function<void(std::optional<QString>)> done,
                                          std::chrono::milliseconds deadline) {
  const auto answerLater = [&done](std::optional<QString> chat) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [done, chat] { done(chat); }, Qt::QueuedConnection);
  };
  const auto token = extractTelegramToken(tokenOrURL);
  if (!token) return answerLater(std::nullopt);
  const QUrl url(telegramApiBaseURL() + QStringLiteral("/bot") + *token + QStringLiteral("/getUpdates?limit=20"),
                 QUrl::StrictMode);
  if (!url.isValid()) return answerLater(std::nullopt);
  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.limits = {deadline, kMaxUpdatesAnswer};
  const std::optional<QString> wanted = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
  BoundedRequest::send(call, QCoreApplication::instance(), [done, wanted](const BoundedRequest::Answer& answer) {
    if (!answer.responded) {
      DebugLog::event(QStringLiteral("telegram_lookup_failed"), {{QStringLiteral("error"), errorName(answer)}});
      return done(std::nullopt);
    }
    if (answer.status < 200 || answer.status > 299) return done(std::nullopt);
    done(parseTelegramChatId(answer.body, wanted));
  });
}
