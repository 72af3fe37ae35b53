// Times the card's model menus over the OpenRouter catalogue of a generated 500-model listing
// (the tool models of it, as the catalogue keeps them):
// - a click on the control to the picker's first painted frame (target < 30 ms);
// - one search keystroke, filter and relist (target < 8 ms, and at most 4x the bare filter of
//   the same search in the same run);
// - the overflow menu's model submenu built (target < 10 ms);
// - 50 cards handed their unchanged values, as a tick that changes none of their inputs leaves
//   them (target < 0.5 ms in all, and no rebuild).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "../common/open_router_listing.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "card/view/model_menu/card_open_router_picker.h"
#include "card/view/model_menu/compact_model_menu.h"
#include "card/view/model_menu/model_menu_popover.h"
#include "gateways/open_router_catalog.h"
#include "gateways/open_router_model_cache.h"
#include "vault/env_vault.h"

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

EnvVault openRouterVault() {
  EnvVault vault;
  vault.id = QStringLiteral("or");
  vault.name = QStringLiteral("OpenRouter");
  vault.kind = VaultKind::openRouter;
  return vault;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QList<OpenRouterModel> models = OpenRouterCatalog::decode(BenchOpenRouter::listing(500)).value_or(QList<OpenRouterModel>());
  QFile file(OpenRouterCatalog::file());
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!file.open(QIODevice::WriteOnly)) return 1;
  file.write(OpenRouterModelCache::encode({QDateTime::currentDateTimeUtc(), models}));
  file.close();
  OpenRouterCatalog::shared().refreshIfNeeded();
  std::printf("catalogue: %lld models (%s)\n", static_cast<long long>(OpenRouterCatalog::shared().models().size()),
              qPrintable(OpenRouterCatalog::shared().state().describe()));

  const CardModelMenuValue value = CardModelMenuValue::gatewayMenu(openRouterVault(), QUuid::createUuid(),
                                                                   ModelChoice::automatic(), std::nullopt, Qt::gray);
  CardModelMenuButton button;
  button.setValue(value);
  button.show();
  const double open = medianMs(21, [&] {
    button.openPicker();
    (void)button.popover()->grab();  // the first frame, painted
  });
  std::printf("click to first painted frame median: %.2f ms (target < 30 ms)\n", open);

  auto* picker = qobject_cast<CardOpenRouterPicker*>(button.popover()->content());
  const QStringList terms{QStringLiteral("m"), QStringLiteral("mo"), QStringLiteral("mod"), QStringLiteral("mode"),
                          QStringLiteral("model"), QStringLiteral("model-"), QStringLiteral("model-1")};
  std::vector<double> keystrokes;
  std::vector<double> filters;
  for (int round = 0; round < 9; ++round) {
    for (const QString& term : terms) {
      QElapsedTimer timer;
      timer.start();
      picker->searchField()->setText(term);
      keystrokes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      timer.restart();
      const OpenRouterListRules::Filter filter{term, {}, {}, {}};
      const qsizetype kept = OpenRouterListRules::filtrar(OpenRouterCatalog::shared().anthropic(), filter).size() +
                             OpenRouterListRules::filtrar(OpenRouterCatalog::shared().others(), filter).size();
      filters.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
      if (kept < 0) return 1;
    }
    picker->searchField()->clear();
  }
  const double keystroke = medianOf(keystrokes);
  const double filter = medianOf(filters);
  std::printf("search keystroke median: %.3f ms (target < 8 ms); filtrar alone: %.3f ms; ratio %.2f (target <= 4)\n",
              keystroke, filter, keystroke / filter);
  button.popover()->close();

  const double compact = medianMs(21, [&] {
    QMenu menu;
    CompactModelMenu::fill(&menu, value.itensCompactos(), [](const ModelChoice&) {}, [] {});
  });
  std::printf("compact menu built median: %.2f ms (target < 10 ms)\n", compact);

  std::vector<std::unique_ptr<CardModelMenuButton>> cards;
  for (int i = 0; i < 50; ++i) {
    cards.push_back(std::make_unique<CardModelMenuButton>());
    cards.back()->setValue(value);
  }
  const double tick = medianMs(41, [&] {
    for (const auto& card : cards) card->setValue(value);
  });
  int rebuilds = 0;
  for (const auto& card : cards) rebuilds += card->rebuilds() - 1;
  std::printf("50 unchanged cards median: %.4f ms (target < 0.5 ms), rebuilds: %d\n", tick, rebuilds);
  return 0;
}
