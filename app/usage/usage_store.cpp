#include "usage/usage_store.h"

#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <cmath>

#include "kit/clocks/boot_time_expiry_timer.h"
#include "kit/debug_log.h"
#include "kit/settings_values.h"
#include "usage/cursor_state_database.h"
#include "usage/usage_provider.h"
#include "usage/usage_history_store.h"
#include "usage/usage_quota_recorder.h"

namespace {

using ReadingKind = ProviderUsage::Kind;
using ReadingStatus = ProviderUsage::Status;

constexpr double kFirstBackOff = 30;
constexpr double kLongestBackOff = 300;

}  // namespace

// The readings of one poll, joined when both fetches have answered.
struct UsageStore::Fetched {
  bool claudeRan = false;
  bool cursorRan = false;
  std::optional<ProviderUsage> claude;
  std::optional<ProviderUsage> cursor;
  int pending = 0;
  std::function<void()> done;
};

UsageStore::Seams UsageStore::Seams::inert() {
  Seams seams;
  seams.claude = std::make_unique<InertUsageProvider>(ProviderUsage::kClaudeName);
  seams.cursor = std::make_unique<InertUsageProvider>(ProviderUsage::kCursorName);
  seams.consent = [] { return false; };
  return seams;
}

UsageStore::UsageStore(Seams seams, QObject* parent)
    : QObject(parent),
      seams_(std::move(seams)),
      history_(std::make_unique<UsageHistoryStore>()),
      quotaHistory_(std::make_unique<UsageQuotaRecorder>(seams_.quotaFile, nullptr)),
      claude_(ProviderUsage::placeholder(ProviderUsage::kClaudeName, ReadingStatus::of(ReadingKind::loading))),
      cursor_(ProviderUsage::placeholder(ProviderUsage::kCursorName, ReadingStatus::of(ReadingKind::loading))) {
  if (!seams_.now) seams_.now = [] { return QDateTime::currentDateTimeUtc(); };
  if (!seams_.claude) seams_.claude = std::make_unique<InertUsageProvider>(ProviderUsage::kClaudeName);
  if (!seams_.cursor) seams_.cursor = std::make_unique<InertUsageProvider>(ProviderUsage::kCursorName);
  if (!seams_.consent) seams_.consent = [] { return false; };
  if (!seams_.timer) seams_.timer = std::make_unique<BootTimeExpiryTimer>();
  const QSettings settings;
  claudeEnabled_ = SettingsValues::readBool(settings, kClaudeEnabledKey, true);
  // Cursor is absent from most Linux desktops: on by default only where its database exists.
  cursorEnabled_ = SettingsValues::readBool(settings, kCursorEnabledKey, QFileInfo::exists(CursorStateDatabase::path()));
  claudeKeychainDenied_ = SettingsValues::readBool(settings, kClaudeKeychainDeniedKey, false);
}

UsageStore::~UsageStore() {
  if (seams_.timer) seams_.timer->cancel();
}

void UsageStore::setClaudeEnabledFlag(bool enabled) {
  if (claudeEnabled_ == enabled) return;
  if (enabled && seams_.forgetConsentDenial) seams_.forgetConsentDenial();
  claudeEnabled_ = enabled;
  QSettings().setValue(kClaudeEnabledKey, enabled);
  Q_EMIT claudeEnabledChanged();
  if (enabled) refreshNow();
}

void UsageStore::setCursorEnabled(bool enabled) {
  if (cursorEnabled_ == enabled) return;
  cursorEnabled_ = enabled;
  QSettings().setValue(kCursorEnabledKey, enabled);
  Q_EMIT cursorEnabledChanged();
  if (enabled) refreshNow();
}

void UsageStore::setClaudeEnabled(bool enabled) {
  setClaudeKeychainDenied(false);
  if (enabled != claudeEnabled_) setClaudeEnabledFlag(enabled);
  else if (enabled) refreshNow();
}

void UsageStore::setClaudeKeychainDenied(bool denied) {
  if (claudeKeychainDenied_ == denied) return;
  claudeKeychainDenied_ = denied;
  QSettings().setValue(kClaudeKeychainDeniedKey, denied);
  Q_EMIT claudeKeychainDeniedChanged();
}

void UsageStore::start() {
  if (started_) return;
  started_ = true;
  QTimer::singleShot(0, this, [this] { loopTick(); });
}

void UsageStore::refreshNow() {
  QTimer::singleShot(0, this, [this] { tick({}); });
}

void UsageStore::loopTick() {
  QPointer<UsageStore> self(this);
  tick([self] {
    if (!self) return;
    self->seams_.timer->start(self->nextInterval(), [self] {
      if (self) self->loopTick();
    });
  });
}

std::chrono::seconds UsageStore::nextInterval() const {
  const bool claudeNeedsFast = claudeEnabled_ && !claude_.isGood();
  if (cursorEnabled_) return cursor_.isGood() && !claudeNeedsFast ? kSteadyInterval : kFastInterval;
  return claudeNeedsFast ? kFastInterval : kSteadyInterval;
}

bool UsageStore::askConsent() { return seams_.consent(); }

void UsageStore::tick(std::function<void()> done) {
  const auto finish = [&done] {
    if (done) done();
  };
  if (inFlight_) return finish();
  const QDateTime now = seams_.now();
  // The question may be on screen for a while; this store may meanwhile have polled.
  QPointer<UsageStore> self(this);
  const bool granted = claudeEnabled_ && askConsent();
  if (!self) return;
  if (inFlight_) {
    pollAgain_ = true;
    return finish();
  }
  bool claudeDue = false;
  if (claudeEnabled_ && !granted) {
    mergeInto(claude_, ProviderUsage::placeholder(ProviderUsage::kClaudeName, ReadingStatus::of(ReadingKind::unauthenticated)),
              &UsageStore::claudeChanged);
  } else {
    if (claudeEnabled_ && claudeKeychainDenied_)
      mergeInto(claude_, ProviderUsage::placeholder(ProviderUsage::kClaudeName, ReadingStatus::of(ReadingKind::keychainDenied)),
                &UsageStore::claudeChanged);
    claudeDue = granted && !claudeKeychainDenied_ && (!claudeLimit_.retryAt || *claudeLimit_.retryAt <= now);
  }
  const bool cursorDue = cursorEnabled_ && (!cursorLimit_.retryAt || *cursorLimit_.retryAt <= now);
  if (!claudeDue && !cursorDue) return finish();

  setInFlight(true);
  auto fetched = std::make_shared<Fetched>();
  fetched->claudeRan = claudeDue;
  fetched->cursorRan = cursorDue;
  fetched->pending = int(claudeDue) + int(cursorDue);
  fetched->done = std::move(done);
  const auto answered = [self, fetched] {
    if (--fetched->pending == 0 && self) self->finishTick(*fetched);
  };
  if (claudeDue)
    seams_.claude->fetch(this, [fetched, answered](ProviderUsage usage) {
      fetched->claude = std::move(usage);
      answered();
    });
  if (cursorDue)
    seams_.cursor->fetch(this, [fetched, answered](ProviderUsage usage) {
      fetched->cursor = std::move(usage);
      answered();
    });
}

void UsageStore::finishTick(const Fetched& fetched) {
  const QDateTime now = seams_.now();
  if (fetched.claudeRan && fetched.claude) applyClaude(*fetched.claude, now);
  if (fetched.cursorRan && fetched.cursor) applyCursor(*fetched.cursor, now);
  if (history_->state().kind != UsageHistoryStore::State::Kind::idle) history_->refreshNow();
  setInFlight(false);
  if (pollAgain_) {
    pollAgain_ = false;
    refreshNow();
  }
  if (fetched.done) fetched.done();
}

void UsageStore::applyClaude(const ProviderUsage& reading, const QDateTime& now) {
  mergeInto(claude_, reading, &UsageStore::claudeChanged);
  backOff(claudeLimit_, reading, now);
  if (reading.status.kind == ReadingKind::ok) {
    setClaudeKeychainDenied(false);
    setSessionBurn(burnRate_.update(reading.sessionPercent, now, history_->tokensPerMinute()));
    record(reading);
  } else if (reading.status.kind == ReadingKind::keychainDenied) {
    setClaudeKeychainDenied(true);
  }
}

void UsageStore::applyCursor(const ProviderUsage& reading, const QDateTime& now) {
  mergeInto(cursor_, reading, &UsageStore::cursorChanged);
  backOff(cursorLimit_, reading, now);
}

void UsageStore::backOff(RateLimit& limit, const ProviderUsage& reading, const QDateTime& now) {
  if (reading.status.kind != ReadingKind::rateLimited) {
    limit = RateLimit{};
    return;
  }
  ++limit.streak;
  double wait = 0;
  if (reading.retryAfter && *reading.retryAfter > 0) {
    // Clamped before it is added, so that a huge value cannot overflow the date.
    wait = std::min(*reading.retryAfter, kLongestRetryAfter);
  } else {
    wait = std::min(kFirstBackOff * std::exp2(double(std::min(limit.streak, 32) - 1)), kLongestBackOff);
    DebugLog::event(QStringLiteral("usage_rate_limited"),
                    {{QStringLiteral("provider"), reading.name},
                     {QStringLiteral("streak"), QString::number(limit.streak)},
                     {QStringLiteral("wait_s"), QString::number(qint64(wait))}});
  }
  limit.retryAt = now.addMSecs(qint64(std::ceil(wait * 1000)));
}

void UsageStore::record(const ProviderUsage& reading) {
  QuotaSample sample;
  sample.session = reading.sessionPercent;
  sample.weekly = reading.weeklyPercent;
  sample.weeklyResetsAt = reading.weeklyResetsAt;
  sample.sessionResetsAt = reading.sessionResetsAt;
  sample.diagnostics = reading.diagnostics;
  QPointer<UsageStore> self(this);
  quotaHistory_->recordAndPublish(sample, seams_.now(), this, [self](UsageQuotaRecorder::Published published) {
    if (!self) return;
    self->quotaStats_ = std::move(published.stats);
    Q_EMIT self->quotaStatsChanged();
    if (self->quotaSessionWindows_ != published.windows) {
      self->quotaSessionWindows_ = std::move(published.windows);
      Q_EMIT self->quotaSessionWindowsChanged();
    }
  });
}

// A reading that is not ok never replaces a good one; an equal one changes nothing.
void UsageStore::mergeInto(ProviderUsage& current, const ProviderUsage& reading, void (UsageStore::*changed)()) {
  if (reading.status.kind != ReadingKind::ok && current.isGood()) return;
  if (reading == current) return;
  current = reading;
  Q_EMIT(this->*changed)();
}

void UsageStore::setSessionBurn(std::optional<UsageBurn> burn) {
  if (sessionBurn_ == burn) return;
  sessionBurn_ = burn;
  Q_EMIT sessionBurnChanged();
}

void UsageStore::setInFlight(bool value) {
  if (inFlight_ == value) return;
  inFlight_ = value;
  Q_EMIT inFlightChanged();
}
