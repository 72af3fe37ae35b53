// The merge of the vaults that apply to a card into one environment, level by level (global,
// project, work group, the card's own vaults, then the card's own pairs): the last writer wins,
// every variable that lost is reported as shadowed and every unusable one as rejected. Also the
// two rules that find a card's project (by repository identity) and work group (by folder).
// Pure functions; any thread.
#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "vault/env_vault.h"

struct WorkGroup;

namespace EnvResolver {

// Where a variable came from, from the most general to the most specific; a later level
// overrides an earlier one, and levels compare in this order.
enum class Level { global, project, group, session, card };

struct Applied {
  QString key;
  QString value;
  QString vaultId;
  Level level = Level::global;
  bool operator==(const Applied&) const = default;
};

struct Shadowed {
  QString key;
  QString vaultId;  // the losing variable's vault and level
  Level level = Level::global;
  QString winnerVaultId;
  bool operator==(const Shadowed&) const = default;
};

struct Rejected {
  enum class Reason { reserved, invalidName };
  QString key;
  QString vaultId;
  Reason reason = Reason::invalidName;
  QString identity() const { return vaultId + u'/' + key; }
  bool operator==(const Rejected&) const = default;
};

struct Outcome {
  QList<Applied> applied;  // one per key, sorted by key
  QList<Shadowed> shadowed;
  QList<Rejected> rejected;

  QMap<QString, QString> pairs() const;
  // 32 lower-case hex digits: the first 16 bytes of SHA-256 over the applied "key=value" lines in
  // key order, joined by line feeds (none after the last).
  QString fingerprint() const;
  bool operator==(const Outcome&) const = default;
};

struct GroupMatch {
  enum class Kind { none, one, ambiguous };
  Kind kind = Kind::none;
  QStringList ids;  // one: its id; ambiguous: every id in candidate order

  static GroupMatch none() { return {}; }
  static GroupMatch one(const QString& id) { return {Kind::one, {id}}; }
  static GroupMatch ambiguous(const QStringList& ids) { return {Kind::ambiguous, ids}; }
  bool operator==(const GroupMatch&) const = default;
};

// The source id of the card's own pairs: U+0001 followed by "card".
QString cardSourceId();

// Names that belong to the card's own launch, never to a vault.
const QSet<QString>& reserved();
// A shell variable name: "_" or an ASCII letter, then "_", ASCII letters or ASCII digits.
bool isValidName(const QString& name);

Outcome resolve(const QList<EnvVault>& global, const QList<EnvVault>& project, const QList<EnvVault>& group,
                const QList<EnvVault>& session, const QMap<QString, QString>& card);

// The projects whose identity equals `identity` exactly.
GroupMatch project(const QString& identity, const QList<std::pair<QString, QString>>& projects);
// The groups that list `cwd` among their folders, both normalised lexically (tilde, ".", "..",
// repeated and trailing slashes; links are not resolved).
GroupMatch group(const QString& cwd, const QList<WorkGroup>& groups);
QString normalisedFolder(const QString& path);

}  // namespace EnvResolver
