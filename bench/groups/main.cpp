// Times one quiet tick of the work groups (adopt, announcer sync, reading and rewriting unchanged
// notes indexes) over 50 groups of 8 members and 400 live sessions, and checks it writes nothing;
// then times recordEvent into an EVENTS.md at its size bound.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "groups/group_announcer.h"
#include "groups/notes_index_cache.h"
#include "groups/work_group_store.h"
#include "kit/text/iso_date.h"
#include "kit/paths.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QList<LiveSession> liveSessions(int groups, int members) {
  QList<LiveSession> live;
  for (int g = 0; g < groups; ++g)
    for (int m = 0; m < members; ++m) {
      LiveSession s;
      s.sessionId = QStringLiteral("s-%1-%2").arg(g).arg(m);
      s.cwd = QStringLiteral("/src/project-%1").arg(g);
      s.name = QStringLiteral("agent-%1-%2").arg(g).arg(m);
      s.startedAt = QDateTime::currentDateTimeUtc();
      live.append(s);
    }
  return live;
}

ScratchpadIndex notesOf(const WorkGroup& group) {
  ScratchpadIndex index;
  index.updatedAt = QDateTime::currentDateTimeUtc();
  for (const QString& id : group.sessionIds)
    index.notes.push_back({QStringLiteral("n-") + id, id, id, QStringLiteral("/src"), 100,
                           IsoDate::wholeSeconds(QDateTime::currentDateTimeUtc()), {QStringLiteral("Plan")}, false});
  return index;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
  const QString root = Paths::stateFile(QStringLiteral("groups"));
  WorkGroupStore store(root);
  const QList<LiveSession> live = liveSessions(50, 8);
  for (int g = 0; g < 50; ++g) store.create(QStringLiteral("Team %1").arg(g), live.mid(g * 8, 8));
  GroupAnnouncer announcer(store, GroupAnnouncer::defaultFile());
  QDateTime now = QDateTime::currentDateTimeUtc();
  announcer.sync(store.groups(), live, now);
  announcer.sync(store.groups(), live, now.addSecs(7));
  std::map<QString, ScratchpadIndex> built;
  for (const WorkGroup& g : store.groups()) {
    built[g.id] = notesOf(g);
    store.writeNotesIndex(built[g.id], g.id);
  }
  // In the app ticks run seconds apart, so an unchanged index was written at least a tick earlier;
  // a file changed within the last moments is always read again.
  QThread::msleep(2 * NotesIndexCache::racyWindowNs / 1'000'000);

  int writes = 0;
  QObject::connect(&store, &WorkGroupStore::saved, [&] { ++writes; });
  announcer.onSaved = [&] { ++writes; };
  std::vector<double> tickMs, adoptMs, syncMs, notesMs;
  for (int i = 0; i < ticks; ++i) {
    now = now.addSecs(3);
    QElapsedTimer timer;
    timer.start();
    store.adopt(live);
    const double adopted = timer.nsecsElapsed() / 1e6;
    announcer.sync(store.groups(), live, now);
    const double synced = timer.nsecsElapsed() / 1e6;
    const auto previous = store.allNotesIndexes();
    for (const auto& [id, index] : built) writes += store.writeNotesIndex(index, id) ? 1 : 0;
    tickMs.push_back(timer.nsecsElapsed() / 1e6);
    adoptMs.push_back(adopted);
    syncMs.push_back(synced - adopted);
    notesMs.push_back(tickMs.back() - synced);
    if (previous.size() != built.size()) std::fprintf(stderr, "notes indexes missing\n");
  }
  std::printf("quiet tick (50 groups x 8, 400 live): median %.3f ms over %d ticks, %d file(s) written "
              "(target < 5, none written)\n",
              median(tickMs), ticks, writes);
  std::printf("  adopt %.3f ms, announcer %.3f ms, notes indexes %.3f ms (medians)\n", median(adoptMs), median(syncMs),
              median(notesMs));

  // recordEvent into a log at its 8000-character bound.
  const WorkGroup& first = store.groups().first();
  QString filler = GroupDocs::seedText(GroupDoc::events);
  for (int i = 0; filler.size() < 7990; ++i) filler += QStringLiteral("\n- 2026-01-01 00:00 \u2014 filler event %1").arg(i);
  std::vector<double> eventMs;
  for (int i = 0; i < ticks; ++i) {
    QFile file(store.documents().path(GroupDoc::events, first.id));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    file.write(filler.left(8000).toUtf8());
    file.close();
    QElapsedTimer timer;
    timer.start();
    store.recordEvent(QStringLiteral("bench event %1").arg(i), first);
    eventMs.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("recordEvent into an 8000-character EVENTS.md: median %.3f ms over %d runs (target < 2)\n", median(eventMs),
              ticks);
  return writes == 0 ? 0 : 1;
}
