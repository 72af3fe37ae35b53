// One contract scan: for each active session that shares its folder with another, the
// declarations its recent edits removed that other files under the folder still use. Touches no
// detector state; safe from any thread, blocking while it reads files and searches.
#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include "groups/contract_break.h"
#include "groups/contract_watch.h"

namespace ContractScan {

inline constexpr int kMaxChanges = 60;
inline constexpr int kReferenceLimit = 10;

struct Input {
  QString sessionId;
  QString cwd;
};

// "contract|file|symbol": a break, whoever made it.
QString key(const ContractBreak& broken);

QList<ContractBreak> run(const QList<Input>& entradas, const QDateTime& since,
                         const ContractWatch::Search& search = {});

// The breaks whose key the previous scan also found, in their order.
QList<ContractBreak> confirmadas(const QList<ContractBreak>& breaks, const QSet<QString>& pendentes);

}  // namespace ContractScan
