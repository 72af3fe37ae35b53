// groups-tick --create NAME --folder DIR [--root ROOT]
//   Every 3 s reads the live agent sessions, makes the group NAME once from those running in DIR,
//   then runs the tick's work in its order (adopt, announcer, notes indexes), printing each save
//   and each message sent.
// groups-tick --root ROOT --note GROUP_ID DOC TEXT
//   Writes one note as an agent would; exits 0 when it reached the file, 1 when it did not.
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "groups/group_announcer.h"
#include "groups/work_group_store.h"
#include "live/session_registry.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  std::fprintf(stderr,
               "usage: groups-tick --create NAME --folder DIR [--root ROOT]\n"
               "       groups-tick --root ROOT --note GROUP_ID DOC TEXT\n");
  return 2;
}

int writeNote(WorkGroupStore& store, const QStringList& args) {
  const auto doc = GroupDocs::from(args.value(1));
  const auto group = store.groupWithId(args.value(0));
  if (!doc || !group) {
    std::fprintf(stderr, "unknown group or document\n");
    return 2;
  }
  return store.write(*doc, *group, args.value(2), QStringLiteral("groups-tick")) ? 0 : 1;
}

// One tick as the session-query server runs it.
void tick(WorkGroupStore& store, GroupAnnouncer& announcer, const QString& name, const QString& folder, bool& created) {
  const QList<LiveSession> live = SessionRegistry().snapshot();
  if (!created) {
    QList<LiveSession> inFolder;
    for (const LiveSession& s : live)
      if (s.cwd == folder) inFolder.append(s);
    if (!inFolder.isEmpty()) {
      const WorkGroup g = store.create(name, inFolder);
      out() << "group " << g.id << " with " << g.sessionIds.size() << " session(s)" << Qt::endl;
      created = true;
    }
  }
  store.adopt(live);
  announcer.sync(store.groups(), live, QDateTime::currentDateTimeUtc());
  // Notes indexes: nothing builds new ones here, so the stored ones are written back unchanged
  // (which writes nothing) to exercise the same path.
  for (const auto& [id, index] : store.allNotesIndexes())
    if (store.writeNotesIndex(index, id)) out() << "notes index " << id << " written" << Qt::endl;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QString root = WorkGroupStore::defaultRoot(), name, folder;
  QStringList note;
  while (!args.isEmpty()) {
    const QString flag = args.takeFirst();
    if (flag == u"--root" && !args.isEmpty()) root = args.takeFirst();
    else if (flag == u"--create" && !args.isEmpty()) name = args.takeFirst();
    else if (flag == u"--folder" && !args.isEmpty()) folder = QDir::cleanPath(QDir::current().absoluteFilePath(args.takeFirst()));
    else if (flag == u"--note" && args.size() >= 3) note = {args.takeFirst(), args.takeFirst(), args.takeFirst()};
    else return usage();
  }
  WorkGroupStore store(root);
  if (!note.isEmpty()) return writeNote(store, note);
  if (name.isEmpty() || folder.isEmpty()) return usage();

  QObject::connect(&store, &WorkGroupStore::saved, [&] { out() << "saved " << store.indexPath() << Qt::endl; });
  GroupAnnouncer announcer(store, GroupAnnouncer::defaultFile());
  announcer.onSaved = [] { out() << "saved " << GroupAnnouncer::defaultFile() << Qt::endl; };
  announcer.onMessage = [](const LiveSession& to, const QString& text) {
    out() << "message to " << to.sessionId << ":\n" << text << Qt::endl;
  };
  bool created = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { tick(store, announcer, name, folder, created); });
  timer.start(3000);
  tick(store, announcer, name, folder, created);
  return app.exec();
}
