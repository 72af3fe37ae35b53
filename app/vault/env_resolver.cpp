#include "vault/env_resolver.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>

#include "groups/work_group.h"

namespace EnvResolver {
namespace {

struct Merge {
  QMap<QString, Applied> byKey;
  Outcome outcome;

  void take(const QString& key, const QString& value, const QString& vaultId, Level level) {
    if (!isValidName(key)) {
      outcome.rejected.append({key, vaultId, Rejected::Reason::invalidName});
      return;
    }
    if (reserved().contains(key)) {
      outcome.rejected.append({key, vaultId, Rejected::Reason::reserved});
      return;
    }
    const auto held = byKey.constFind(key);
    if (held != byKey.cend()) outcome.shadowed.append({key, held->vaultId, held->level, vaultId});
    byKey.insert(key, {key, value, vaultId, level});
  }

  void take(const QList<EnvVault>& vaults, Level level) {
    for (const EnvVault& vault : vaults)
      for (const EnvVar& var : vault.vars)
        if (var.isEnabled) take(var.key, var.value, vault.id, level);
  }
};

}  // namespace

QString cardSourceId() { return QStringLiteral("\u0001card"); }

const QSet<QString>& reserved() {
  static const QSet<QString> names{
      QStringLiteral("CLAUDE_CODE_HARBOR_KITE"), QStringLiteral("TERM"),
      QStringLiteral("COLORTERM"), QStringLiteral("CLAUDE_CODE_SESSION_ID"),
      QStringLiteral("CLAUDE_CODE_CHILD_SESSION"), QStringLiteral("CLAUDE_CODE_ENTRYPOINT"),
      QStringLiteral("CLAUDE_CODE_MESSAGING_SOCKET"), QStringLiteral("CLAUDE_PID"),
      QStringLiteral("FORCE_PROMPT_CACHING_5M"), QStringLiteral("CLAUDE_CODE_DISABLE_AUTO_MEMORY"),
      QStringLiteral("ZB_TENDREL_TOOLS")};
  return names;
}

bool isValidName(const QString& name) {
  if (name.isEmpty()) return false;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name.at(i);
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  return true;
}

QMap<QString, QString> Outcome::pairs() const {
  QMap<QString, QString> map;
  for (const Applied& entry : applied) map.insert(entry.key, entry.value);
  return map;
}

QString Outcome::fingerprint() const {
  QList<Applied> sorted = applied;
  std::sort(sorted.begin(), sorted.end(), [](const Applied& a, const Applied& b) { return a.key < b.key; });
  QStringList lines;
  lines.reserve(sorted.size());
  for (const Applied& entry : sorted) lines.append(entry.key + u'=' + entry.value);
  const QByteArray digest = QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
  return QString::fromLatin1(digest.left(16).toHex());
}

Outcome resolve(const QList<EnvVault>& global, const QList<EnvVault>& project, const QList<EnvVault>& group,
                const QList<EnvVault>& session, const QMap<QString, QString>& card) {
  Merge merge;
  merge.take(global, Level::global);
  merge.take(project, Level::project);
  merge.take(group, Level::group);
  merge.take(session, Level::session);
  for (auto it = card.cbegin(); it != card.cend(); ++it)  // QMap: ascending key order
    merge.take(it.key(), it.value(), cardSourceId(), Level::card);
  merge.outcome.applied = merge.byKey.values();  // ascending key order
  return merge.outcome;
}

GroupMatch project(const QString& identity, const QList<std::pair<QString, QString>>& projects) {
  QStringList ids;
  for (const auto& [id, projectIdentity] : projects)
    if (projectIdentity == identity) ids.append(id);
  if (ids.isEmpty()) return GroupMatch::none();
  return ids.size() == 1 ? GroupMatch::one(ids.first()) : GroupMatch::ambiguous(ids);
}

QString normalisedFolder(const QString& path) {
  QString expanded = path;
  if (expanded == u'~' || expanded.startsWith(QStringLiteral("~/"))) expanded = QDir::homePath() + expanded.mid(1);
  QString cleaned = QDir::cleanPath(expanded);
  if (cleaned.size() > 1 && cleaned.endsWith(u'/')) cleaned.chop(1);
  return cleaned;
}

GroupMatch group(const QString& cwd, const QList<WorkGroup>& groups) {
  const QString folder = normalisedFolder(cwd);
  QStringList ids;
  for (const WorkGroup& candidate : groups) {
    const bool covers = std::any_of(candidate.workspaces.cbegin(), candidate.workspaces.cend(),
                                    [&](const QString& path) { return normalisedFolder(path) == folder; });
    if (covers) ids.append(candidate.id);
  }
  if (ids.isEmpty()) return GroupMatch::none();
  return ids.size() == 1 ? GroupMatch::one(ids.first()) : GroupMatch::ambiguous(ids);
}

}  // namespace EnvResolver
