// Links a Telegram chat to the bot: makes a one-time code the user sends to the bot, then asks the
// bot for its recent updates, one request at a time, every kPollEvery, until an update holding the
// code names its chat or kGiveUpAfter has passed since the start. A message without the code, from
// anyone, never links. Destroying the link stops it: no further request goes out and `done` is
// not called.
//
// Main thread only. `done` runs at most once, with the chat id or none.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "kit/clocks/expiry_timer.h"
#include "kit/clocks/monotonic_clock.h"

class TelegramChatLink : public QObject {
  Q_OBJECT
 public:
  static constexpr std::chrono::seconds kPollEvery{3};
  static constexpr std::chrono::seconds kGiveUpAfter{120};

  // What the link waits on; missing parts are the monotonic clock and a MonotonicExpiryTimer.
  struct Seams {
    std::shared_ptr<MonotonicClock> clock;
    std::unique_ptr<ExpiryTimer> timer;
  };

  explicit TelegramChatLink(Seams seams = {}, QObject* parent = nullptr);
  ~TelegramChatLink() override;

  const QString& code() const { return code_; }
  bool running() const { return running_; }
  int requestsSent() const { return requestsSent_; }

  // Makes a new code and starts asking for `tokenOrURL`'s updates; nothing while running.
  void start(const QString& tokenOrURL, std::function<void(std::optional<QString>)> done);

 private:
  void ask();
  void answered(const std::optional<QString>& chatId);
  void finish(const std::optional<QString>& chatId);

  Seams seams_;
  QString code_;
  QString tokenOrURL_;
  std::function<void(std::optional<QString>)> done_;
  std::chrono::nanoseconds startedAt_{0};
  bool running_ = false;
  int requestsSent_ = 0;
};
