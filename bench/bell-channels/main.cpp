// Times the bell and its channels sheet:
// - the channels sheet opened over sealed settings of three targets, from its creation to its
//   first paint (target: median under 30 ms, and within 3x the settings' load of the same file
//   in the same run);
// - a card's screen alert ticked through its channel choice until the card's bell has repainted,
//   against the finish notices' change alone (target: under 2 ms more).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "alerts/view/card_channel_choice.h"
#include "alerts/view/card_megaphone_button.h"
#include "alerts/view/megaphone_sheet.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/finish_notices.h"
#include "kit/theme.h"
#include "vault/env_vault_crypto.h"
#include "vault/owned_user_stores.h"

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

double medianOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double medianMs(int runs, const std::function<void()>& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    f();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return medianOf(times);
}

// Runs the event loop until `painted` holds; aborts after 5 s.
void untilPainted(const std::function<bool()>& painted) {
  QElapsedTimer limit;
  limit.start();
  while (!painted()) {
    QCoreApplication::processEvents();
    if (limit.elapsed() > 5000) std::abort();
  }
}

double sheetToFirstPaint(WindowWatch& watch) {
  WebhookConfigStore::shared().reset();
  QElapsedTimer timer;
  timer.start();
  MegaphoneSheet sheet(&watch, nullptr, [] {});
  PaintCounter counter;
  sheet.installEventFilter(&counter);
  sheet.show();
  untilPainted([&] { return counter.paints > 0; });
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (sheet.ntfyField()->text().isEmpty()) std::abort();  // the settings were not loaded
  sheet.hide();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The master key as the app reads it, from the keyring, unless the runner has none to offer.
  const bool keyInMemory = qEnvironmentVariableIsSet("AMBREL_BENCH_KEY_IN_MEMORY");
  if (keyInMemory) EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x5a'));
  QDir().mkpath(QDir::homePath() + QStringLiteral("/.ambrel"));
  const WebhookBundle threeTargets{QStringLiteral("https://ntfy.example/topic"), QStringLiteral("123456:AAF-token"),
                                   QStringLiteral("-1001"), QStringLiteral("https://teams.example/webhook"),
                                   TeamsPayloadStyle::adaptiveCardDirect};
  // A keyring that has just started may not answer yet: the store then writes nothing; try again.
  QElapsedTimer ready;
  ready.start();
  for (;;) {
    WebhookConfigStore::shared().reset();
    WebhookConfigStore::shared().save(threeTargets);
    WebhookConfigStore::shared().reset();
    WebhookConfigStore::shared().load();
    if (WebhookConfigStore::shared().bundle() == threeTargets) break;
    if (ready.elapsed() > 20000) {
      std::fprintf(stderr, "the sealed settings could not be written or read back\n");
      return 1;
    }
    QThread::msleep(200);
  }
  std::printf("master key from %s\n", keyInMemory ? "memory" : "the keyring");
  WindowWatch watch([] {});
  for (int i = 0; i < 3; ++i) sheetToFirstPaint(watch);
  std::vector<double> sheetTimes;
  std::vector<double> loadTimes;
  for (int i = 0; i < 41; ++i) {
    sheetTimes.push_back(sheetToFirstPaint(watch));
    WebhookConfigStore::shared().reset();
    QElapsedTimer timer;
    timer.start();
    WebhookConfigStore::shared().load();
    loadTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (WebhookConfigStore::shared().bundle().ntfyURL.isEmpty()) std::abort();
  }
  const double sheet = medianOf(sheetTimes);
  const double load = medianOf(loadTimes);
  std::printf("sheet to first paint median: %.3f ms (target < 30 ms); settings load median: %.3f ms; "
              "ratio %.2f (target within 3x)\n", sheet, load, sheet / load);

  OwnedUserStores owned;
  CockpitStore store(owned.refs());
  store.cacheDutiesEnabled = false;
  CockpitSession::Creation creation;
  creation.cwd = QDir::homePath() + QStringLiteral("/w");
  QDir().mkpath(creation.cwd);
  creation.name = QStringLiteral("bell");
  auto* card = new CockpitSession(creation);
  store.registry().setSessions({card});
  FinishNotices& notices = store.finishNotices();
  bool on = false;
  const double storeAlone = medianMs(201, [&] {
    on = !on;
    notices.setNotifyChannels(MegaphoneChannels{}.with(AlertChannel::screenAlert, on), *card);
    QCoreApplication::processEvents();
  });
  CardChannelChoice choice(card, &notices, &store.registry(), nullptr);
  CardMegaphoneButton bell(card, &notices, Theme::Colors::textTertiary());
  bell.setChoice(&choice);
  PaintCounter counter;
  bell.installEventFilter(&counter);
  bell.show();
  untilPainted([&] { return counter.paints > 0; });
  const double ticked = medianMs(201, [&] {
    const int before = counter.paints;
    on = !on;
    choice.setChannel(AlertChannel::screenAlert, on);
    untilPainted([&] { return counter.paints > before; });
  });
  if (bell.lit() != on) std::abort();
  std::printf("screen alert ticked to the bell's repaint median: %.4f ms; the store's change alone: %.4f ms; "
              "difference %.4f ms (target < 2 ms)\n", ticked, storeAlone, ticked - storeAlone);
  store.terminateAll();
  if (keyInMemory) EnvVaultCrypto::setKeyOverride(std::nullopt);
  return 0;
}
