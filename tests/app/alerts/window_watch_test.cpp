// The usage-window alarm with a fake clock, timer and resume notice: arming, waiting again after a
// resume, firing on the channels of the moment, one alarm per reset, the stored channel choice
// and its migration. The real wall-clock timer is tested at the end.
#include "alerts/window_watch.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>
#include <QTimer>
#include <QSettings>
#include <QThread>

#include "alerts/alert_center.h"
#include "alerts/webhook_config_store.h"
#include "kit/clocks/realtime_alarm_timer.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"

namespace {

const QDateTime kStart = QDateTime::fromString("2026-12-19T09:00:00Z", Qt::ISODate);

struct FakeTimer : WallClockTimer {
  std::optional<QDateTime> at;
  std::function<void()> callback;
  int starts = 0;
  void start(const QDateTime& moment, std::function<void()> fire) override {
    at = moment;
    callback = std::move(fire);
    ++starts;
  }
  void cancel() override {
    at.reset();
    callback = nullptr;
  }
  bool isPending() const override { return static_cast<bool>(callback); }
  void ring() {
    auto fire = std::move(callback);
    callback = nullptr;
    at.reset();
    if (fire) fire();
  }
};

// The resume notice: the test calls `wake`; `alive` counts the observers that exist.
struct FakeWake {
  std::function<void()> wake;
  int alive = 0;
};

class Observer : public QObject {
 public:
  explicit Observer(FakeWake* wake) : wake_(wake) { ++wake_->alive; }
  ~Observer() override { --wake_->alive; }

 private:
  FakeWake* wake_;
};

class WindowWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AlertCenter::setFileOverride(testenv::home() + "/alerts.jsonl");
    connect();
  }
  void TearDown() override { AlertCenter::setFileOverride(std::nullopt); }

  std::unique_ptr<WindowWatch> makeWatch() {
    auto timer = std::make_unique<FakeTimer>();
    timer_ = timer.get();
    WindowWatch::Seams seams;
    seams.now = [this] { return now_; };
    seams.timer = std::move(timer);
    seams.observeWake = [this](std::function<void()> onWake) -> std::unique_ptr<QObject> {
      wake_.wake = std::move(onWake);
      return std::make_unique<Observer>(&wake_);
    };
    return std::make_unique<WindowWatch>([this] { ++reveals_; }, std::move(seams));
  }
  void connect() {
    QObject::connect(&Toaster::shared(), &Toaster::presented, [this](const QString& message) { toasts_ << message; });
  }
  // Lets the toast queue and queued calls run.
  static void settle() { testenv::waitUntil([] { return false; }, std::chrono::milliseconds(50)); }
  static int feedCount() { return AlertCenter(nullptr).events().size(); }

  QDateTime now_ = kStart;
  FakeTimer* timer_ = nullptr;
  FakeWake wake_;
  int reveals_ = 0;
  QStringList toasts_;
};

TEST_F(WindowWatchTest, ArmsWithAChannelAndAKnownResetThenFiresOnTheChannelsOfTheMoment) {
  auto watch = makeWatch();
  EXPECT_EQ(watch->channels(), (MegaphoneChannels{false, true, false, false, false}));  // first run
  watch->armIfPending();
  EXPECT_FALSE(watch->armedResetAt());  // no reset known

  const QDateTime reset = kStart.addSecs(3600);
  watch->setLastKnownResetAt(reset);
  watch->armIfPending();
  EXPECT_EQ(watch->armedResetAt(), reset);
  EXPECT_EQ(timer_->at, reset);
  EXPECT_EQ(wake_.alive, 1);
  watch->armIfPending();  // already armed: nothing more
  watch->setLastKnownResetAt(reset.addSecs(600));
  watch->armIfPending();
  EXPECT_EQ(watch->armedResetAt(), reset);  // a newer reset does not move an armed alarm
  EXPECT_EQ(timer_->starts, 1);

  // A resume before the moment only waits again.
  now_ = reset.addSecs(-60);
  wake_.wake();
  EXPECT_EQ(watch->armedResetAt(), reset);
  EXPECT_EQ(timer_->starts, 2);

  // Narrowed after arming: the alarm goes out on what is chosen when it fires.
  watch->setChannels({false, true, false, false, false});
  QList<MegaphoneChannels> firedOn;
  QObject::connect(watch.get(), &WindowWatch::fired, [&](const QDateTime&, const MegaphoneChannels& c) { firedOn << c; });
  now_ = reset;
  timer_->ring();
  EXPECT_FALSE(watch->armedResetAt());
  EXPECT_EQ(wake_.alive, 0);
  EXPECT_FALSE(timer_->isPending());
  ASSERT_EQ(firedOn.size(), 1);
  EXPECT_EQ(firedOn[0], (MegaphoneChannels{false, true, false, false, false}));
  EXPECT_EQ(feedCount(), 1);
  ASSERT_TRUE(Toaster::shared().current() || Toaster::shared().queuedCount() > 0);
}

TEST_F(WindowWatchTest, OneAlarmPerResetTime) {
  auto watch = makeWatch();
  const QDateTime reset = kStart.addSecs(-5);  // already past: fires at the first turn of the timer
  watch->setLastKnownResetAt(reset);
  watch->armIfPending();
  EXPECT_EQ(timer_->at, reset);
  timer_->ring();
  EXPECT_FALSE(watch->armedResetAt());
  watch->armIfPending();  // the announced time again
  EXPECT_FALSE(watch->armedResetAt());
  watch->setLastKnownResetAt(reset.addSecs(-60));
  watch->armIfPending();  // an older one
  EXPECT_FALSE(watch->armedResetAt());
  watch->setLastKnownResetAt(reset.addSecs(5 * 3600));
  watch->armIfPending();  // the next window's reset arms normally
  EXPECT_EQ(watch->armedResetAt(), reset.addSecs(5 * 3600));
  EXPECT_EQ(feedCount(), 1);
}

TEST_F(WindowWatchTest, ChannelChangesArmDisarmAndAreStoredOnlyWhenTheyChange) {
  auto watch = makeWatch();
  watch->setLastKnownResetAt(kStart.addSecs(600));
  const MegaphoneChannels none;
  watch->setChannels(none);  // disarmed: no toast
  EXPECT_FALSE(watch->armedResetAt());
  settle();
  const qsizetype toastsBefore = toasts_.size() + Toaster::shared().queuedCount();
  EXPECT_EQ(toastsBefore, 0);

  const QString file = QSettings().fileName();
  watch->setChannels({true, false, true, false, false});
  EXPECT_TRUE(watch->armedResetAt());  // turning a channel on arms
  const QDateTime written = QFileInfo(file).lastModified();
  QThread::msleep(20);
  watch->setChannels({true, false, true, false, false});  // equal: nothing written
  EXPECT_EQ(QFileInfo(file).lastModified(), written);
  {
    QSettings fresh(file, QSettings::IniFormat);
    EXPECT_EQ(fresh.value(WindowWatch::kScreenAlertKey).toString(), "false");
    EXPECT_FALSE(fresh.contains(WindowWatch::kEarlierWebhookKey));
  }
  EXPECT_EQ(WindowWatch::loadChannels(), (MegaphoneChannels{true, false, true, false, false}));

  watch->setChannels(none);  // armed: one disarmed toast
  EXPECT_FALSE(watch->armedResetAt());
  EXPECT_EQ(wake_.alive, 0);
  EXPECT_TRUE(testenv::waitUntil([&] { return toasts_.size() >= 2; }, std::chrono::seconds(30)));
}

TEST_F(WindowWatchTest, StoredChoicesAndTheEarlierLayout) {
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x33'));
  auto restoreKey = qScopeGuard([] { EnvVaultCrypto::setKeyOverride(std::nullopt); });
  struct Case {
    const char* name;
    QMap<QString, QString> stored;
    WebhookBundle sealed;
    MegaphoneChannels read;
  };
  const WebhookBundle ntfyOnly{"https://n.example/t", "", {}, "", {}};
  const QList<Case> cases{
      {"nothing stored", {}, {}, {false, true, false, false, false}},
      {"earlier switch with only ntfy",
       {{"megaphoneChannelWebhook", "true"}, {"megaphoneChannelNative", "true"}}, ntfyOnly,
       {false, true, true, false, false}},
      {"earlier switch with blank settings", {{"megaphoneChannelWebhook", "true"}},
       {" \t", "  ", QString("1"), " ", {}}, {false, true, false, false, false}},
      {"earlier switch off", {{"megaphoneChannelWebhook", "false"}}, ntfyOnly, {false, true, false, false, false}},
      {"current layout",
       {{"megaphoneChannelNtfy", "false"}, {"megaphoneChannelNative", "true"}, {"megaphoneChannelTeams", "true"},
        {"megaphoneChannelScreenAlert", "false"}, {"megaphoneChannelWebhook", "true"}},
       ntfyOnly, {true, false, false, false, true}},
      {"mistyped values", {{"megaphoneChannelNtfy", "maybe"}, {"megaphoneChannelScreenAlert", "7x"}}, {},
       {false, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QSettings settings;
    settings.clear();
    for (auto it = c.stored.cbegin(); it != c.stored.cend(); ++it) settings.setValue(it.key(), it.value());
    settings.sync();
    WebhookConfigStore::shared().reset();
    WebhookConfigStore::shared().save(c.sealed);
    WebhookConfigStore::shared().reset();
    EXPECT_EQ(WindowWatch::loadChannels(), c.read);
  }
}

TEST(RealtimeAlarmTimer, FiresOnTimeAndAtOnceForAPastMoment) {
  RealtimeAlarmTimer timer;
  QElapsedTimer clock;
  bool fired = false;
  // The reference: a precise monotonic timer for the same second, on the same event loop.
  qint64 firedAt = -1;
  qint64 referenceAt = -1;
  QTimer reference;
  reference.setSingleShot(true);
  reference.setTimerType(Qt::PreciseTimer);
  QObject::connect(&reference, &QTimer::timeout, [&] { referenceAt = clock.elapsed(); });
  clock.start();
  // The wall-clock moment and the reference's start are two reads: however long this thread is
  // held off between them, that span is measured and allowed.
  const qint64 beforeReads = clock.elapsed();
  const QDateTime moment = QDateTime::currentDateTimeUtc().addMSecs(1000);
  reference.start(1000);
  const qint64 apart = clock.elapsed() - beforeReads;
  timer.start(moment, [&] {
    fired = true;
    firedAt = clock.elapsed();
  });
  EXPECT_TRUE(timer.isPending());
  ASSERT_TRUE(testenv::waitUntil([&] { return fired && referenceAt >= 0; }));
  EXPECT_GE(QDateTime::currentDateTimeUtc(), moment);
  EXPECT_LT(std::abs(firedAt - referenceAt), 200 + apart) << firedAt << " against " << referenceAt << ", read " << apart
                                                          << " ms apart";
  EXPECT_FALSE(timer.isPending());

  fired = false;
  clock.restart();
  timer.start(QDateTime::currentDateTimeUtc().addSecs(-30), [&] { fired = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return fired; }));
  EXPECT_LT(clock.elapsed(), 1000);

  fired = false;
  timer.start(QDateTime::currentDateTimeUtc().addMSecs(200), [&] { fired = true; });
  timer.cancel();
  EXPECT_FALSE(testenv::waitUntil([&] { return fired; }, std::chrono::milliseconds(600)));
}

}  // namespace
