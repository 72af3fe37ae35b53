// The app's one store of plan usage. It polls the agent vendor's quota and Cursor's allowance
// (every 15 s until each enabled provider has a good reading, every 60 s after that, backing off
// on a rate limit), asks once before the agent's credentials are read, derives the session burn
// rate, records each changed quota reading in the quota history and publishes its statistics and
// closed session windows. It owns the app's one usage history and refreshes it after each poll
// once something asked it to load. Polling starts with the first `start()`. Every property
// signals only when its value changes, except quotaStatsChanged, which fires on each assignment.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "kit/clocks/expiry_timer.h"
#include "usage/provider_usage.h"
#include "usage/quota_history_stats.h"
#include "usage/session_burn_rate.h"
#include "usage/usage_provider.h"

class UsageHistoryStore;
class UsageQuotaRecorder;

class UsageStore : public QObject {
  Q_OBJECT
 public:
  static inline const QString kClaudeEnabledKey = QStringLiteral("usageClaudeEnabled");
  static inline const QString kCursorEnabledKey = QStringLiteral("usageCursorEnabled");
  static inline const QString kClaudeKeychainDeniedKey = QStringLiteral("usageClaudeKeychainDenied");
  static constexpr std::chrono::seconds kFastInterval{15};
  static constexpr std::chrono::seconds kSteadyInterval{60};
  static constexpr double kLongestRetryAfter = 86'400;

  // What the store talks to. The composition root gives the real providers and the consent
  // question (gateways/usage_store_seams.h); missing parts are a timer that counts suspend, the
  // wall clock and ~/.ambrel/usage-quota.jsonl.
  struct Seams {
    std::unique_ptr<UsageProvider> claude;
    std::unique_ptr<UsageProvider> cursor;
    // Whether the agent's credentials may be read; may ask the user once, modally.
    std::function<bool()> consent;
    // Removes a stored refusal, so that `consent` asks again.
    std::function<void()> forgetConsentDenial;
    std::unique_ptr<ExpiryTimer> timer;
    std::function<QDateTime()> now;
    QString quotaFile;  // empty: the default file

    // Providers that send nothing and a consent that refuses without a window or a record.
    static Seams inert();
  };

  explicit UsageStore(Seams seams, QObject* parent = nullptr);
  ~UsageStore() override;

  UsageHistoryStore* history() const { return history_.get(); }

  const ProviderUsage& claude() const { return claude_; }
  const ProviderUsage& cursor() const { return cursor_; }
  const std::optional<UsageBurn>& sessionBurn() const { return sessionBurn_; }
  bool claudeEnabled() const { return claudeEnabled_; }
  bool cursorEnabled() const { return cursorEnabled_; }
  bool claudeKeychainDenied() const { return claudeKeychainDenied_; }
  const QuotaHistoryStats& quotaStats() const { return quotaStats_; }
  const QList<QuotaSessionWindow>& quotaSessionWindows() const { return quotaSessionWindows_; }
  bool inFlight() const { return inFlight_; }
  // Either provider is on: the radial menu shows its usage footer.
  bool anyEnabled() const { return claudeEnabled_ || cursorEnabled_; }

  // The dashboard's provider switches: write the key; switching on polls, and for the agent
  // vendor first removes a stored "denied" so the consent question comes again.
  void setClaudeEnabledFlag(bool enabled);
  void setCursorEnabled(bool enabled);
  // The settings window's switch: clears the Keychain-denied flag, then as above; switching on
  // what is already on polls at once.
  void setClaudeEnabled(bool enabled);

  // Starts the poll loop once; the first poll runs on the next turn of the event loop.
  void start();
  // One poll on the next turn of the event loop (none when one is already fetching).
  void refreshNow();

  // The wait before the next poll of the loop.
  std::chrono::seconds nextInterval() const;

 Q_SIGNALS:
  void claudeChanged();
  void cursorChanged();
  void sessionBurnChanged();
  void claudeEnabledChanged();
  void cursorEnabledChanged();
  void claudeKeychainDeniedChanged();
  void quotaStatsChanged();
  void quotaSessionWindowsChanged();
  void inFlightChanged();

 private:
  struct Fetched;
  struct RateLimit {
    int streak = 0;
    std::optional<QDateTime> retryAt;
  };

  void loopTick();
  void tick(std::function<void()> done);
  bool askConsent();
  void finishTick(const Fetched& fetched);
  void applyClaude(const ProviderUsage& reading, const QDateTime& now);
  void applyCursor(const ProviderUsage& reading, const QDateTime& now);
  void backOff(RateLimit& limit, const ProviderUsage& reading, const QDateTime& now);
  void record(const ProviderUsage& reading);
  void mergeInto(ProviderUsage& current, const ProviderUsage& reading, void (UsageStore::*changed)());
  void setClaudeKeychainDenied(bool denied);
  void setSessionBurn(std::optional<UsageBurn> burn);
  void setInFlight(bool value);

  Seams seams_;
  std::unique_ptr<UsageHistoryStore> history_;
  std::unique_ptr<UsageQuotaRecorder> quotaHistory_;
  ProviderUsage claude_;
  ProviderUsage cursor_;
  std::optional<UsageBurn> sessionBurn_;
  SessionBurnRate burnRate_;
  bool claudeEnabled_ = true;
  bool cursorEnabled_ = false;
  bool claudeKeychainDenied_ = false;
  RateLimit claudeLimit_;
  RateLimit cursorLimit_;
  QuotaHistoryStats quotaStats_;
  QList<QuotaSessionWindow> quotaSessionWindows_;
  bool inFlight_ = false;
  bool started_ = false;
  bool pollAgain_ = false;  // a poll was skipped while the consent question was open
};
