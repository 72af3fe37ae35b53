// The detector's contract scans: one at a time on a thread of low priority, confirmed by two
// scans in a row, told to the other sessions of the folder and recorded in the author's group.
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "groups/conflict_detector.h"
#include "groups/contract_scan.h"
#include "groups/outside_text.h"
#include "groups/work_group_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "live/session_messenger.h"

namespace {

QString contractNotice(const QString& author, const ContractBreak& broken, const QString& fileName,
                       const QString& places) {
  return QStringLiteral("[ambrel: heads-up from the app, not from your user. No reply needed.]\nAnother live session (") +
         author + QStringLiteral(") removed `") + broken.symbol + QStringLiteral("` from ") + fileName +
         QStringLiteral(", and it is still referenced in: ") + places +
         QStringLiteral(".\nIf your current work depends on it, check before you build \u2014 this is the kind of break "
                        "the compiler finds after the fact.");
}

}  // namespace

void ConflictDetector::agendarContratos(const QList<LiveSession>& live, const QList<LiveSession>& ativas) {
  if (ativas.size() < 2) {
    if (!contractBreaks_.isEmpty()) {
      contractBreaks_.clear();
      Q_EMIT contractBreaksChanged();
    }
    pendentes_.clear();
    return;
  }
  if (contractRunning_) return;
  QList<ContractScan::Input> entradas;
  for (const LiveSession& session : ativas) entradas.append({session.sessionId, session.cwd});
  const QDateTime since = now().addSecs(-kActiveSeconds);
  if (contractThread_.joinable()) contractThread_.join();  // the previous scan has ended
  contractRunning_ = true;
  QPointer<ConflictDetector> self(this);
  const ContractWatch::Search search = options_.search;
  contractThread_ = std::thread([self, entradas, since, search, live, ativas] {
    // Low priority for the scan and the searches it starts, which inherit the nice value.
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10);
    QList<ContractBreak> breaks = ContractScan::run(entradas, since, search);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self, breaks = std::move(breaks), live, ativas] {
      if (self) self->aplicarContratos(breaks, live, ativas);
    }, Qt::QueuedConnection);
  });
}

void ConflictDetector::aplicarContratos(const QList<ContractBreak>& breaks, const QList<LiveSession>& live,
                                        const QList<LiveSession>& ativas) {
  contractRunning_ = false;
  const QList<ContractBreak> confirmed = ContractScan::confirmadas(breaks, pendentes_);
  pendentes_.clear();
  for (const ContractBreak& broken : breaks) pendentes_.insert(ContractScan::key(broken));
  if (confirmed != contractBreaks_) {
    contractBreaks_ = confirmed;
    Q_EMIT contractBreaksChanged();
  }
  if (!confirmed.isEmpty()) anunciarContratos(confirmed, indexedBySessionId(live), ativas);
  Q_EMIT contractScanApplied();
}

void ConflictDetector::anunciarContratos(const QList<ContractBreak>& breaks, const QHash<QString, LiveSession>& byId,
                                         const QList<LiveSession>& ativas) {
  const QDateTime at = now();
  const QDateTime cutoff = at.addSecs(-kRepeatSeconds);
  for (const ContractBreak& broken : breaks) {
    const auto author = byId.constFind(broken.sessionId);
    if (author == byId.cend()) continue;
    const QString label = OutsideText::escaped(shortLabel(*author));
    const QString fileName = OutsideText::escaped(Paths::lastPathComponent(broken.file));
    QStringList places;
    for (const QString& path : broken.stillUsedIn.mid(0, 3))
      places.append(OutsideText::escaped(Paths::lastPathComponent(path)));
    const QString base = ContractScan::key(broken) + u'|';
    bool told = false;
    for (const LiveSession& target : ativas) {
      if (target.sessionId == author->sessionId || target.cwd != author->cwd || !target.isAddressable()) continue;
      const QString key = base + target.sessionId;
      if (announced_.heldAfter(key, cutoff)) continue;
      announced_.insert(key, at);
      announced_.save();
      (void)SessionMessenger::send(contractNotice(label, broken, fileName, places.join(QStringLiteral(", "))), target, false);
      told = true;
    }
    if (!told) continue;
    const QString groupKey = base + QStringLiteral("grupo");
    if (!announced_.heldAfter(groupKey, cutoff)) {
      if (const auto group = groups_ ? groups_->group(author->sessionId) : std::nullopt) {
        announced_.insert(groupKey, at);
        announced_.save();
        groups_->recordEvent(label + QStringLiteral(" removed `") + broken.symbol +
                                                 QStringLiteral("` from `") + fileName + QStringLiteral("` (still referenced in ") +
                                                 QString::number(broken.stillUsedIn.size()) + QStringLiteral(" file(s))"),
                                             *group);
      }
    }
    DebugLog::event(QStringLiteral("contract_break"),
                    {{QStringLiteral("simbolo"), broken.symbol},
                     {QStringLiteral("arquivo"), fileName},
                     {QStringLiteral("usos"), QString::number(broken.stillUsedIn.size())}});
  }
}
