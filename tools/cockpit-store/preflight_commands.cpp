#include "preflight_commands.h"

#include <QTextStream>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_preflight.h"
#include "cockpit/card_registry.h"

namespace {

void printLine(const QString& text) {
  QTextStream out(stdout);
  out << text << "\n";
  out.flush();
}

std::optional<QUuid> cardIdAt(const CockpitStore& store, const QString& text) {
  bool ok = false;
  const int index = text.toInt(&ok);
  if (!ok || index < 0 || index >= store.registry().sessions().size()) return std::nullopt;
  return store.registry().sessions().at(index)->id();
}

// The index of the card with `id` in the list, or -1.
qsizetype indexOf(const CockpitStore& store, const QUuid& id) {
  for (qsizetype i = 0; i < store.registry().sessions().size(); ++i)
    if (store.registry().sessions().at(i)->id() == id) return i;
  return -1;
}

void printPreflight(const CockpitStore& store, const TendrelPreflightRequest& request,
                    const std::optional<QString>& model) {
  const QList<TendrelHazard> hazards = store.preflight().preflightHazards(request, model);
  printLine(QStringLiteral("-- preflight of %1: %2 hazard(s)").arg(request.cwd).arg(hazards.size()));
  for (const TendrelHazard& hazard : hazards)
    printLine(QStringLiteral("hazard %1  %2").arg(TendrelHazard::rawValue(hazard.kind), hazard.evidence));
  const QDateTime now = QDateTime::currentDateTime();
  for (const TendrelForkCandidate& candidate : store.preflight().forkCandidates(request.cwd, now)) {
    const QString delta = candidate.firstMessageDelta ? QString::number(*candidate.firstMessageDelta, 'f', 4)
                                                      : QStringLiteral("-");
    printLine(QStringLiteral("fork [%1] %2  cold in %3 s  prefix %4  fresh costs +%5 USD")
                  .arg(indexOf(store, candidate.cardId))
                  .arg(candidate.name)
                  .arg(now.secsTo(candidate.coldAt))
                  .arg(candidate.prefixTokens)
                  .arg(delta));
  }
  const auto known = [](const std::optional<qint64>& n) { return n ? QString::number(*n) : QStringLiteral("-"); };
  if (const auto audit = store.preflight().preflightContextAudit(request.cwd))
    printLine(QStringLiteral("audit: first prefix %1, floor %2, %3 above it over %4 turn(s), %5 USD")
                  .arg(audit->initialPrefix)
                  .arg(known(audit->floor), known(audit->excess))
                  .arg(audit->turns)
                  .arg(audit->excessCost ? QString::number(*audit->excessCost, 'f', 4) : QStringLiteral("-")));
  else
    printLine(QStringLiteral("audit: none"));
}

}  // namespace

namespace PreflightCommands {

bool run(CockpitStore& store, const QString& command, const QStringList& words) {
  if (command == QLatin1String("preflight")) {
    if (words.size() != 1 && !(words.size() == 3 && words.at(1) == QLatin1String("--model"))) return false;
    const TendrelPreflightRequest request{words.first(), AmbrelConfig::standard()};
    store.births().setPendingPreflight(request);
    printPreflight(store, request, words.size() == 3 ? std::optional<QString>(words.at(2)) : std::nullopt);
    return true;
  }
  if (command == QLatin1String("confirm")) {
    std::optional<QUuid> source;
    if (words.size() == 2 && words.first() == QLatin1String("--fork")) {
      source = cardIdAt(store, words.at(1));
      if (!source) return false;
    } else if (!words.isEmpty()) {
      return false;
    }
    const auto request = store.births().pendingPreflight();
    if (!request) {
      printLine(QStringLiteral("error: no preflight waits"));
      return true;
    }
    store.preflight().confirmPreflight(request->config, source);
    printLine(QStringLiteral("started"));
    return true;
  }
  return false;
}

}  // namespace PreflightCommands
