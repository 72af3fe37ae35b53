#include "alerts/telegram_chat_link.h"

#include <QPointer>

#include "alerts/alert_channels.h"

TelegramChatLink::TelegramChatLink(Seams seams, QObject* parent) : QObject(parent), seams_(std::move(seams)) {
  if (!seams_.clock) seams_.clock = std::make_shared<SystemSuspendingClock>();
  if (!seams_.timer) seams_.timer = std::make_unique<MonotonicExpiryTimer>();
}

TelegramChatLink::~TelegramChatLink() { seams_.timer->cancel(); }

void TelegramChatLink::start(const QString& tokenOrURL, std::function<void(std::optional<QString>)> done) {
  if (running_) return;
  running_ = true;
  code_ = AlertChannels::makeLinkCode();
  tokenOrURL_ = tokenOrURL;
  done_ = std::move(done);
  startedAt_ = seams_.clock->now();
  ask();
}

void TelegramChatLink::ask() {
  ++requestsSent_;
  QPointer<TelegramChatLink> self(this);
  AlertChannels::resolveTelegramChatId(tokenOrURL_, code_, [self](std::optional<QString> chatId) {
    if (self) self->answered(chatId);
  });
}

void TelegramChatLink::answered(const std::optional<QString>& chatId) {
  if (!running_) return;
  if (chatId) return finish(chatId);
  if (seams_.clock->now() - startedAt_ >= kGiveUpAfter) return finish(std::nullopt);
  seams_.timer->start(kPollEvery, [this] { ask(); });
}

void TelegramChatLink::finish(const std::optional<QString>& chatId) {
  running_ = false;
  seams_.timer->cancel();
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(chatId);
}
