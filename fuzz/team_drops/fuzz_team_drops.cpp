// Feeds arbitrary bytes to the team drops of the Teams sidebar and of the navigator's teams pane:
// the first byte picks the target team (one of three, none, or one deleted before the drop),
// whether the texts are session ids (the sidebar's removals) and whether the navigator words the
// outcome; the rest, split at line feeds, is the list of dropped texts, moved against a fixture
// store of three teams and four cards, two of them paired with live sessions. Only fixture cards
// are ever found, and no team other than the target (or, for a removal, the teams the moved
// sessions left) changes. The navigator's toast names an existing target, or else only the team
// left. The same bytes read as a team's colour text give no colour or one opaque sRGB colour.
#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>
#include <cstdint>
#include <cstdlib>

#include "../fuzz_qt_app.h"
#include "teams/group_colour.h"
#include "teams/team_drops.h"
#include "groups/team_move_notice.h"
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
  const QString deleted = store.create(QStringLiteral("gone"), {}).id;
  store.remove(deleted);
  const QList<WorkGroup> before = store.groups();
  const QHash<QUuid, LiveSession> resolved{{fixtureCards()[0], liveSession(QStringLiteral("s1"))},
                                           {fixtureCards()[1], liveSession(QStringLiteral("s3"))}};
  const TeamDrops::Cards cards{QSet<QUuid>(fixtureCards().begin(), fixtureCards().end()), resolved};
  const uint8_t pick = data[0];
  const int which = pick & 0x07;
  const std::optional<QString> target = which < 3   ? std::optional<QString>(teams[which])
                                        : which < 5 ? std::optional<QString>(deleted)
                                                    : std::nullopt;
  const bool navigator = pick & 0x20;
  const bool porId = !navigator && (pick & 0x10);
  const QByteArray rest(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const QStringList texts = QString::fromUtf8(rest).split(u'\n');

  for (const QString& text : texts)
    if (const std::optional<QUuid> id = TeamDrops::cardId(text)) check(!id->isNull());
  // The same bytes read as a team's colour text: no colour, or one opaque sRGB colour.
  if (const std::optional<QColor> colour = GroupColour::of(QString::fromUtf8(rest)))
    check(colour->isValid() && colour->spec() == QColor::Rgb && colour->alpha() == 255);
  const TeamDrops::Outcome outcome = TeamDrops::mover(store, cards, texts, target, porId);
  check(outcome.handled == outcome.toast.has_value());
  check(!outcome.origin || outcome.handled);
  if (navigator && outcome.handled) {
    // The navigator's wording of the same drop.
    const std::optional<TeamMoveNotice::Notice> notice = TeamMoveNotice::notice(store, outcome.origin, target);
    const bool live = target && store.groupWithId(*target).has_value();
    check(live ? notice && notice->success : notice.has_value() == outcome.origin.has_value());
    check(!notice || !notice->text.contains(QStringLiteral("—")));
  }
  check(!store.groupWithId(deleted));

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
