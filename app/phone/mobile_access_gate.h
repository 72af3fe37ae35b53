// Who may use the phone server's protected routes. A request passes when its "Authorization"
// header is "Bearer " and the pairing token; without such a header, when its first "token"
// query item is the token. An address that offers a wrong token 10 times within 60 s is answered 429 for the next
// 300 s, without any check; one diagnostic event names it. Thread-safe.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/net/http_exchange.h"

class MobilePairingToken;

class MobileAccessGate {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  enum class Verdict { allowed, refused, limited };

  static constexpr int kRefusalLimit = 10;
  static constexpr std::chrono::seconds kRefusalWindow{60};
  static constexpr std::chrono::seconds kLockout{300};

  explicit MobileAccessGate(MobilePairingToken& token, Clock clock = {});

  // Whether the address is locked out now (every request then answers 429).
  bool limited(const QByteArray& address);
  // The access rule for a protected request; a wrong token counts against its address, a
  // request that offers none does not.
  Verdict check(const HttpRequest& request);
  // Whether the request offers the pairing token from an address not locked out; counts nothing
  // (the transport asks it of every request to keep the paired phone's connections).
  bool carriesToken(const HttpRequest& request);
  // The token the request offers, by the rule above; none when it offers none.
  static std::optional<QByteArray> offeredToken(const HttpRequest& request);

  // Called once per lockout, with the address; on the calling thread.
  std::function<void(const QByteArray& address)> onLockout;

 private:
  struct Record {
    QList<std::chrono::steady_clock::time_point> refusals;
    std::optional<std::chrono::steady_clock::time_point> lockedUntil;
  };
  bool limitedLocked(const QByteArray& address, std::chrono::steady_clock::time_point now);

  MobilePairingToken& token_;
  Clock clock_;
  std::mutex lock_;
  QHash<QByteArray, Record> records_;
};
