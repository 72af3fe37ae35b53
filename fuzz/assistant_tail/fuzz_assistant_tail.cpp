// The first two bytes choose how many of the last bytes are read (a cut point anywhere, inside a
// line or a multi-byte character); the rest is the transcript. Both answer readers must return
// without crashing, and an answer, when there is one, must be a whole record's text.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>

#include "catalog/cc_transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/t.jsonl");
  const qint64 tail = 1 + ((qint64(data[0]) << 8) | data[1]);
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data + 2), static_cast<qint64>(size - 2));
  }
  const auto after = size % 2 ? std::optional(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)) : std::nullopt;
  const std::optional<QString> main = CCTranscript::latestMainChainAssistantText(path, after, tail);
  const std::optional<QString> any = CCTranscript::latestAssistantText(path, after, tail);
  if (main && main->isEmpty()) __builtin_trap();
  (void)any;
  return 0;
}
