// Keep-warm pings of supervised idle cards: in the last seconds of the prompt cache's life, one
// line typed into the agent makes one more request read the cached prefix and renews its time to
// live, when rewriting the prefix would cost more than the ping.
#include "card/cockpit_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cache/card_bottles.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cache/context_profiles.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "tendrel/tendrel_context.h"
#include "tendrel/tendrel_keepalive.h"
#include "transcripts/usage_pricing.h"
#include "vault/env_redactor.h"

namespace {

constexpr qint64 kPingAnswerWaitMs = 30'000;
constexpr double kReadMultiplier = 0.1;
constexpr double kToastSeconds = 8;

}  // namespace

CardBottles::CardBottles(CardRegistry& registry, ContextProfiles& context, const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), context_(context), clock_(clock) {}

CardBottles::BottleInputs CardBottles::bottleInputs(const QUuid& id, const CockpitSession& card,
                                                      const QHash<QUuid, LiveSession>& resolved) const {
  BottleInputs in;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it)
    if (it.key() != id && it->isWorking()) ++in.companions;
  in.floor = TendrelContext::floor(TendrelContext::corpus(context_.contextProfiles()), TendrelContext::auditMinimumProjects);
  in.prefix = card.cacheBar().prefixTokens;
  in.atRisk = TendrelKeepalive::tokensAtRisk(in.prefix, in.companions > 0, in.floor);
  in.rate = UsagePricing::rate(UsagePricing::canonical(card.contextModel()));
  return in;
}

void CardBottles::feedBottlesIfNeeded(const QHash<QUuid, LiveSession>& resolved) {
  const QDateTime now = cockpitNow(clock_);
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    CockpitSession* card = nullptr;
    for (CockpitSession* candidate : cards_.sessions())
      if (candidate->id() == it.key()) { card = candidate; break; }
    if (!card || !card->ambrel().isExperiment()) continue;
    if (it->isWorking()) {
      noteBottleState(it.key(), QStringLiteral("trabalhando"));
      continue;
    }
    const std::optional<QDateTime>& since = card->bottleInFlightSince();
    if (since && since->msecsTo(now) < kPingAnswerWaitMs) {
      noteBottleState(it.key(), QStringLiteral("emVoo"));
      continue;
    }
    if (card->bottleStrikes() >= CacheBars::kBottleStrikeLimit) {
      noteBottleState(it.key(), QStringLiteral("detectorDesligou"));
      continue;
    }
    const BottleInputs in = bottleInputs(it.key(), *card, resolved);
    const CacheBar& bar = card->cacheBar();
    const TendrelKeepalive::Decision decision = TendrelKeepalive::decide(
        {now, bar.armedAt, bar.ttl, in.prefix, card->contextModel(), card->bottlesUsed(), in.atRisk});
    if (decision != TendrelKeepalive::Decision::feed) {
      noteBottleState(it.key(), TendrelKeepalive::name(decision),
                      {{QStringLiteral("card"), card->requestedName()},
                       {QStringLiteral("prefixo"), QString::number(in.prefix)},
                       {QStringLiteral("emRisco"), QString::number(in.atRisk)},
                       {QStringLiteral("piso"), in.floor ? QString::number(*in.floor) : QStringLiteral("-")},
                       {QStringLiteral("companhia"), QString::number(in.companions)},
                       {QStringLiteral("gastas"), QString::number(card->bottlesUsed())},
                       {QStringLiteral("modelo"), card->contextModel().isEmpty() ? QStringLiteral("-") : card->contextModel()},
                       {QStringLiteral("temPreco"), in.rate ? QStringLiteral("sim") : QStringLiteral("nao")}});
      continue;
    }
    feedBottle(*card, it.value(), in);
  }
}

void CardBottles::feedBottle(CockpitSession& card, const LiveSession& live, const BottleInputs& in) {
  const QUuid id = card.id();
  noteBottleState(id, QStringLiteral("feed"));
  const QString cost = in.prefix > 0 && in.rate
                           ? QString::asprintf("%.4f", double(in.prefix) * in.rate->input * kReadMultiplier / 1'000'000.0)
                           : QStringLiteral("?");
  DebugLog::event(QStringLiteral("bottle_feed"), {{QStringLiteral("card"), card.requestedName()},
                                                  {QStringLiteral("n"), QString::number(card.bottlesUsed() + 1)},
                                                  {QStringLiteral("prefixo"), QString::number(in.prefix)},
                                                  {QStringLiteral("emRisco"), QString::number(in.atRisk)},
                                                  {QStringLiteral("companhia"), QString::number(in.companions)},
                                                  {QStringLiteral("custo"), cost}});
  // A refusal (not running, or the user's draft in the guard line) is no strike: the next tick
  // decides again.
  if (!card.feedBottle()) {
    noteBottleState(id, QStringLiteral("falhouAoEnviar"), {{QStringLiteral("card"), card.requestedName()}});
    return;
  }
  const QString key = card.bottlesUsed() < TendrelKeepalive::maxPings ? QStringLiteral("Tendrel Bottle Toast")
                                                            : QStringLiteral("Tendrel Bottle Toast Last");
  const QString text = localizedFormat(key, {CardTitles::displayName(live.sessionId, card.requestedName()),
                                             QString::number(card.bottlesUsed()), QString::number(TendrelKeepalive::maxPings)});
  Toaster::shared().show(EnvRedactor::redact(text), Toaster::Style::danger, kToastSeconds);
}

void CardBottles::noteBottleState(const QUuid& id, const QString& state, const DebugLog::Fields& extra) {
  if (bottleState_.value(id) == state && bottleState_.contains(id)) return;
  bottleState_.insert(id, state);
  Q_EMIT bottleStateChanged();
  DebugLog::Fields fields = extra;
  fields.append({QStringLiteral("estado"), state});
  DebugLog::event(QStringLiteral("bottle_state"), fields);
}

void CardBottles::forgetCard(const QUuid& id) {
  if (bottleState_.remove(id) > 0) Q_EMIT bottleStateChanged();
}
