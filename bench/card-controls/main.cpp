// Times the card's header controls over 50 agent cards (not started), 40 vaults and 49 peers with
// a messaging socket each:
// - a store tick that changes no input of the controls, with the 50 cards shown, against the same
//   tick with no card views in the same run (target: the difference under 0.5 ms, with no vault
//   resolution, no socket check and no menu built);
// - one narrow card's overflow menu built and filled (target < 10 ms);
// - the link cycle walk over a chain of 1,000 links (target < 1 ms).
#include <QApplication>
#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "card/card_vault_resolver.h"
#include "card/cockpit_session.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/controls/card_header_controls.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "vault/env_vault_store.h"
#include "vault/owned_user_stores.h"
#include "vault/user_stores.h"

// What a tick publishes, set directly (the cards run no agent here): the pairing, and the clock,
// activity times and process samples a tick announces even when nothing the controls read changed.
struct CockpitStoreProbe {
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) {
    store.live().resolved_ = resolved;
    Q_EMIT store.live().resolvedChanged();
  }
  static void publishUnchangedTick(CockpitStore& store) {
    store.poll().navigatorClock_ = QDateTime::currentDateTime();
    Q_EMIT store.poll().navigatorClockChanged();
    Q_EMIT store.live().timesChanged();
    Q_EMIT store.live().samplesChanged();
  }
};

namespace {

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

QList<EnvVault> fortyVaults() {
  QList<EnvVault> vaults;
  for (int i = 0; i < 40; ++i) {
    EnvVault vault;
    vault.id = QStringLiteral("v%1").arg(i);
    vault.name = QStringLiteral("Vault %1").arg(i);
    if (i % 10 == 0) vault.kind = VaultKind::gateway;
    EnvVar var;
    var.key = QStringLiteral("KEY_%1").arg(i);
    var.value = QStringLiteral("value");
    vault.vars << var;
    vaults << vault;
  }
  return vaults;
}

// One unchanged tick as the cards see it, run to its end with every queued call it leaves.
double tickMs(CockpitStore& store) {
  QElapsedTimer timer;
  timer.start();
  CockpitStoreProbe::publishUnchangedTick(store);
  QCoreApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double medianTickMs(CockpitStore& store, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(tickMs(store));
  return medianOf(times);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  OwnedUserStores owned;
  const UserStores stores = owned.refs();
  stores.vaults.setVaults(fortyVaults());
  CockpitStore store(stores);
  store.cacheDutiesEnabled = false;
  QList<CockpitSession*> cards;
  std::vector<std::unique_ptr<QLocalServer>> sockets;
  QHash<QUuid, LiveSession> resolved;
  for (int i = 0; i < 50; ++i) {
    CockpitSession::Creation creation;
    creation.cwd = QDir::homePath() + QStringLiteral("/w/c%1").arg(i);
    QDir().mkpath(creation.cwd);
    creation.name = QStringLiteral("card%1").arg(i);
    auto* card = new CockpitSession(creation);
    cards << card;
    LiveSession live;
    live.pid = 100000 + i;
    live.sessionId = QStringLiteral("s%1").arg(i);
    live.cwd = creation.cwd;
    live.name = creation.name;
    sockets.push_back(std::make_unique<QLocalServer>());
    const QString path = QDir::homePath() + QStringLiteral("/s%1.sock").arg(i);
    if (!sockets.back()->listen(path)) return 1;
    live.messagingSocketPath = path;
    resolved.insert(card->id(), live);
  }
  store.registry().setSessions(cards);
  CockpitStoreProbe::setResolved(store, resolved);
  std::printf("addressable peers of one card: %lld\n",
              static_cast<long long>(store.reviewers().revisores(*cards.first()).size()));

  // The same ticks without card views, then with the 50 cards shown in the grid's narrow size.
  for (int i = 0; i < 3; ++i) tickMs(store);
  const double bare = medianTickMs(store, 101);
  std::vector<std::unique_ptr<CockpitCardView>> views;
  for (CockpitSession* card : cards) {
    views.push_back(std::make_unique<CockpitCardView>(card, CardViewParts::of(store)));
    views.back()->setProposedSize(400, 300);
    views.back()->resize(400, 300);
    views.back()->show();
  }
  for (int i = 0; i < 3; ++i) tickMs(store);
  int resolutions = 0;
  for (const auto& view : views) resolutions += view->header()->controls()->resolver()->resolutions();
  const qint64 checks = store.reviewers().checks();
  const double shown = medianTickMs(store, 101);
  int resolutionsAfter = 0;
  for (const auto& view : views) resolutionsAfter += view->header()->controls()->resolver()->resolutions();
  std::printf("unchanged tick median: %.4f ms with 50 cards, %.4f ms without; controls and cards: %.4f ms "
              "(target < 0.5 ms); resolutions %d, socket checks %lld\n",
              shown, bare, shown - bare, resolutionsAfter - resolutions,
              static_cast<long long>(store.reviewers().checks() - checks));

  std::printf("addressable peers of one card after the ticks: %lld\n",
              static_cast<long long>(store.reviewers().revisores(*cards.first()).size()));
  CockpitCardHeader* header = views.front()->header();
  const double overflow = medianMs(21, [&] {
    std::unique_ptr<QMenu> menu(header->buildOverflowMenu(nullptr));
    if (menu->isEmpty()) std::abort();
  });
  std::printf("overflow menu built median: %.3f ms (target < 10 ms)\n", overflow);

  CardLinks& links = store.links();
  std::vector<QUuid> chain;
  for (int i = 0; i <= 1000; ++i) chain.push_back(QUuid::createUuid());
  for (int i = 0; i < 1000; ++i) links.link(chain[i], chain[i + 1]);
  const double walk = medianMs(41, [&] {
    if (links.link(chain.back(), chain.front())) std::abort();
  });
  std::printf("cycle walk over 1000 links median: %.4f ms (target < 1 ms)\n", walk);
  views.clear();
  store.terminateAll();
  return 0;
}
