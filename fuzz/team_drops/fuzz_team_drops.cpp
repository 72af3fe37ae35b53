// Feeds arbitrary bytes to the Teams sidebar's drops: the first byte picks the target team (or
// none) and whether the texts are session ids; the rest, split at line feeds, is the list of
// dropped texts, moved against a fixture store of three teams and four cards, two of them
// paired with live sessions. Only fixture cards are ever found, and no team other than the
// target (or, for a removal, the teams the moved sessions left) changes. The same bytes read as a
// team's colour text give no colour or one opaque sRGB colour.
#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdint>
#include <cstdlib>

#include "../fuzz_qt_app.h"
#include "groups/sidebar/group_colour.h"
#include "groups/sidebar/team_drops.h"
#include "groups/work_group_store.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const QList<QUuid>& fixtureCards() {
  static const QList<QUuid> ids{QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301")),
                                QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3302")),
                                QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3303")),
                                QUuid::fromString(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3304"))};
  return ids;
}

LiveSession liveSession(const QString& id) {
  LiveSession live;
  live.sessionId = id;
  live.cwd = QStringLiteral("/w/") + id;
  return live;
}

QSet<QString> everySession(const QList<WorkGroup>& groups) {
  QSet<QString> ids;
  for (const WorkGroup& group : groups) ids.unite(QSet<QString>(group.sessionIds.begin(), group.sessionIds.end()));
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ensureQtApp();
  if (size == 0) return 0;
  static QTemporaryDir root;
  WorkGroupStore store(root.path() + QStringLiteral("/groups"), [] { return QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC); });
  store.setGroups({});
  const QStringList teams{store.create(QStringLiteral("a"), {liveSession(QStringLiteral("s1"))}).id,
                          store.create(QStringLiteral("b"), {liveSession(QStringLiteral("s2"))}).id,
                          store.create(QStringLiteral("c"), {liveSession(QStringLiteral("s9"))}).id};
  const QList<WorkGroup> before = store.groups();
  const QHash<QUuid, LiveSession> resolved{{fixtureCards()[0], liveSession(QStringLiteral("s1"))},
                                           {fixtureCards()[1], liveSession(QStringLiteral("s3"))}};
  const TeamDrops::Cards cards{QSet<QUuid>(fixtureCards().begin(), fixtureCards().end()), resolved};
  const uint8_t pick = data[0];
  const std::optional<QString> target = pick % 4 == 3 ? std::nullopt : std::optional<QString>(teams[pick % 4]);
  const bool porId = pick & 0x10;
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const QStringList texts = QString::fromUtf8(rest).split(u'\n');

  for (const QString& text : texts)
    if (const std::optional<QUuid> id = TeamDrops::cardId(text)) check(!id->isNull());
  // The same bytes read as a team's colour text: no colour, or one opaque sRGB colour.
  if (const std::optional<QColor> colour = GroupColour::of(QString::fromUtf8(rest)))
    check(colour->isValid() && colour->spec() == QColor::Rgb && colour->alpha() == 255);
  const TeamDrops::Outcome outcome = TeamDrops::mover(store, cards, texts, target, porId);
  check(outcome.handled == outcome.toast.has_value());

  // Only the fixture's live sessions (or, by id, its roster members) can have moved.
  const QSet<QString> movable = porId ? QSet<QString>{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s9")}
                                      : QSet<QString>{QStringLiteral("s1"), QStringLiteral("s3")};
  const QSet<QString> after = everySession(store.groups());
  for (const QString& id : after) check(movable.contains(id) || everySession(before).contains(id));
  for (qsizetype i = 0; i < before.size(); ++i) {
    const WorkGroup& was = before[i];
    const WorkGroup& now = store.groups()[i];
    if (target && was.id == *target) continue;
    // A team other than the target only loses members, never gains one.
    for (const QString& id : now.sessionIds) check(was.sessionIds.contains(id));
    check(now.name == was.name && now.colorHex == was.colorHex && now.vaultIds == was.vaultIds);
  }
  return 0;
}
