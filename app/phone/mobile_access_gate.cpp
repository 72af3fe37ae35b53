#include "phone/mobile_access_gate.h"

#include "phone/mobile_pairing_token.h"

MobileAccessGate::MobileAccessGate(MobilePairingToken& token, Clock clock) : token_(token), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

std::optional<QByteArray> MobileAccessGate::offeredToken(const HttpRequest& request) {
  const std::optional<QByteArray> authorization = request.header("authorization");
  if (authorization && authorization->startsWith("Bearer ")) return authorization->mid(7);
  return request.queryItem("token");
}

bool MobileAccessGate::limitedLocked(const QByteArray& address, std::chrono::steady_clock::time_point now) {
  auto it = records_.find(address);
  if (it == records_.end() || !it->lockedUntil) return false;
  if (now < *it->lockedUntil) return true;
  records_.erase(it);
  return false;
}

bool MobileAccessGate::limited(const QByteArray& address) {
  std::lock_guard guard(lock_);
  return limitedLocked(address, clock_());
}

bool MobileAccessGate::carriesToken(const HttpRequest& request) {
  if (limited(request.remoteAddress)) return false;
  const std::optional<QByteArray> offered = offeredToken(request);
  return offered && token_.matches(*offered);
}

MobileAccessGate::Verdict MobileAccessGate::check(const HttpRequest& request) {
  const auto now = clock_();
  {
    std::lock_guard guard(lock_);
    if (limitedLocked(request.remoteAddress, now)) return Verdict::limited;
  }
  const std::optional<QByteArray> offered = offeredToken(request);
  if (offered && token_.matches(*offered)) return Verdict::allowed;
  // A request without a token (a phone opening the page before it is paired) is refused but
  // not counted: only a wrong token is a guess.
  if (!offered || offered->isEmpty()) return Verdict::refused;
  bool lockedNow = false;
  {
    std::lock_guard guard(lock_);
    Record& record = records_[request.remoteAddress];
    record.refusals.removeIf([&](auto at) { return now - at >= kRefusalWindow; });
    record.refusals.append(now);
    if (record.refusals.size() >= kRefusalLimit) {
      record.refusals.clear();
      record.lockedUntil = now + kLockout;
      lockedNow = true;
    }
  }
  if (lockedNow && onLockout) onLockout(request.remoteAddress);
  return Verdict::refused;
}
