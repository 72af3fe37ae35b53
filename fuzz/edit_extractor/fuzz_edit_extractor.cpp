// libFuzzer target: bytes as the end of a transcript cut anywhere, parsed whole and in two steps,
// through the recent work, the inserted texts and their regions in the bytes as a file; and the
// bytes as source text through the declaration tools. Traps on a region outside the file's lines,
// a name shorter than 3 characters, or an incremental parse that differs from a whole one.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "../fuzz_qt_app.h"
#include "groups/contract_watch.h"
#include "groups/edit_extractor.h"
#include "groups/edit_regions.h"
#include "groups/transcript_edits.h"
#include "kit/text/graphemes.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void writeAll(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
  QFile file(path);
  if (file.open(mode)) file.write(bytes);
}

void checkNames(const QSet<QString>& names) {
  for (const QString& name : names) check(Graphemes::count(name) >= ContractWatch::kMinNameCharacters);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ensureQtApp();
  static QTemporaryDir dir;
  if (size < 2) return 0;
  // The first two bytes choose the window and where the file is split into two writes.
  const qint64 window = 1 + data[0] % 64 * 16;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  const qsizetype split = bytes.isEmpty() ? 0 : data[1] % (bytes.size() + 1);
  const QString path = dir.path() + QStringLiteral("/t.jsonl");

  writeAll(path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
  TranscriptEdits whole(path, window);
  whole.update();
  writeAll(path, bytes.left(split), QIODevice::WriteOnly | QIODevice::Truncate);
  TranscriptEdits stepped(path, window);
  stepped.update();
  writeAll(path, bytes.mid(split), QIODevice::Append);
  stepped.update();
  const EditExtractor::RecentWork work = EditExtractor::recentWork(whole, std::nullopt, 60);
  check(work == EditExtractor::recentWork(stepped, std::nullopt, 60));
  check(work.changes.size() <= 60);

  const QString content = QString::fromUtf8(bytes);
  const qint64 lines = qint64(EditRegions::quebrasDeLinha(content).size()) + 1;
  for (const QString& file : work.files) {
    const auto texts = EditExtractor::inserted(whole, file);
    const auto distinct = stepped.distinctInserted(file);
    check(texts.has_value() == distinct.has_value());
    if (!texts) continue;
    check(QSet<QString>(texts->cbegin(), texts->cend()) == QSet<QString>(distinct->cbegin(), distinct->cend()));
    const QList<EditRegion> regions = EditRegions::locate(*texts, content);
    check(regions.size() == texts->size());
    for (const EditRegion& region : regions)
      check(region.isUnknown() || (1 <= region.firstLine && region.firstLine <= region.lastLine && region.lastLine <= lines));
  }
  const QList<EditRegion> regions = EditRegions::locate({content.mid(content.size() / 3, 12)}, content);
  for (const EditRegion& region : regions)
    check(region.isUnknown() || (1 <= region.firstLine && region.firstLine <= region.lastLine && region.lastLine <= lines));

  checkNames(ContractWatch::surfaceDeclarations(content));
  checkNames(ContractWatch::removed(content, content.left(content.size() / 2), content.mid(content.size() / 2)));
  return 0;
}
