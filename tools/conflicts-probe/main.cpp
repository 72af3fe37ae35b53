// conflicts-probe watch DIR...
//   Watches the folders as the conflict detector does and prints each recorded write (noise left
//   out) as its batch arrives, until interrupted.
// conflicts-probe edits SESSION_ID
//   Prints the session's recent work (its last 60 changes and every file it edited) and, per file,
//   the texts it inserted, from the end of its transcript.
#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTextStream>
#include <cstdio>

#include "catalog/cc_transcript.h"
#include "groups/edit_extractor.h"
#include "groups/file_activity_monitor.h"
#include "groups/file_noise.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  std::fprintf(stderr,
               "usage: conflicts-probe watch DIR...\n"
               "       conflicts-probe edits SESSION_ID\n");
  return 2;
}

// One line of outside text: control characters shown, never acted on by the terminal.
QString shown(const QString& text) {
  QString line;
  for (const QChar c : text) line += (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(u'\u00B7') : c;
  return line;
}

int watch(QCoreApplication& app, const QStringList& folders) {
  QStringList roots;
  for (const QString& folder : folders) roots << QDir(folder).absolutePath();
  FileActivityMonitor monitor;
  QObject::connect(&monitor, &FileActivityMonitor::rootsApplied, [&] {
    out() << "watching " << roots.join(QStringLiteral(", ")) << Qt::endl;
  });
  QObject::connect(&monitor, &FileActivityMonitor::recorded, [](const QStringList& paths) {
    QSet<QString> printed;  // a write arrives as several events (created, modified, closed)
    for (const QString& path : paths)
      if (!FileNoise::isNoise(path) && !printed.contains(path)) {
        printed.insert(path);
        out() << "write " << shown(path) << Qt::endl;
      }
  });
  monitor.watch(roots);
  return app.exec();
}

int edits(const QString& sessionId) {
  const auto path = CCTranscript::resolvePath(std::nullopt, sessionId);
  if (!path) {
    std::fprintf(stderr, "no transcript for %s\n", qPrintable(sessionId));
    return 1;
  }
  out() << "transcript " << *path << Qt::endl;
  const EditExtractor::RecentWork work = EditExtractor::recentWork(sessionId, std::nullopt, 60);
  out() << work.changes.size() << " change(s)" << Qt::endl;
  for (const EditExtractor::Change& change : work.changes)
    out() << "  " << shown(change.file) << ": -" << change.old.size() << " +" << change.replacement.size()
          << " characters" << Qt::endl;
  for (const QString& file : work.files) {
    out() << "file " << shown(file) << Qt::endl;
    const auto texts = EditExtractor::inserted(sessionId, file);
    if (!texts) {
      out() << "  inserted: none (written whole, or nothing inserted)" << Qt::endl;
      continue;
    }
    for (const QString& text : *texts) out() << "  inserted: " << shown(text.left(120)) << Qt::endl;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.value(0) == u"watch" && args.size() >= 2) return watch(app, args.mid(1));
  if (args.value(0) == u"edits" && args.size() == 2) return edits(args.value(1));
  return usage();
}
