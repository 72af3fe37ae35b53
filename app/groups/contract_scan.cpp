#include "groups/contract_scan.h"

#include <QHash>
#include <optional>

#include "groups/edit_extractor.h"
#include "groups/safe_file.h"

namespace ContractScan {

namespace {

QString breakKey(const QString& file, const QString& symbol) {
  return QStringLiteral("contract|") + file + u'|' + symbol;
}

bool sharesFolder(const QList<Input>& entradas, const Input& input) {
  for (const Input& other : entradas)
    if (other.sessionId != input.sessionId && other.cwd == input.cwd) return true;
  return false;
}

}  // namespace

QString key(const ContractBreak& broken) { return breakKey(broken.file, broken.symbol); }

QList<ContractBreak> run(const QList<Input>& entradas, const QDateTime& since, const ContractWatch::Search& search) {
  QSet<QString> seen;
  QList<ContractBreak> found;
  for (const Input& input : entradas) {
    if (!sharesFolder(entradas, input)) continue;
    const EditExtractor::RecentWork work = EditExtractor::recentWork(input.sessionId, since, kMaxChanges);
    QHash<QString, std::optional<QString>> contents;
    for (const EditExtractor::Change& change : work.changes) {
      auto cached = contents.find(change.file);
      if (cached == contents.end()) cached = contents.insert(change.file, SafeFile::readText(change.file));
      if (!*cached) continue;
      for (const QString& name : ContractWatch::removed(change.old, change.replacement, **cached)) {
        const QString k = breakKey(change.file, name);
        if (seen.contains(k)) continue;
        if (ContractWatch::movedInto(name, work.files, change.file)) continue;
        const QStringList refs = ContractWatch::references(name, input.cwd, change.file, kReferenceLimit, search);
        if (refs.isEmpty()) continue;
        seen.insert(k);
        found.append(ContractBreak{input.sessionId, change.file, name, refs});
      }
    }
  }
  return found;
}

QList<ContractBreak> confirmadas(const QList<ContractBreak>& breaks, const QSet<QString>& pendentes) {
  QList<ContractBreak> confirmed;
  for (const ContractBreak& broken : breaks)
    if (pendentes.contains(key(broken))) confirmed.append(broken);
  return confirmed;
}

}  // namespace ContractScan
