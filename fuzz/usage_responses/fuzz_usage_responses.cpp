// Bytes as every outside input of the usage providers: the first byte picks the reader, the rest
// is its input. Each reader must give an answer or none without crashing, and what it accepts
// must hold together: a vendor reading is ok with at most two rows, a Cursor usage has a count,
// a quota line read back encodes to a line that reads back the same.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "usage/claude_usage_provider.h"
#include "usage/cursor_state_database.h"
#include "usage/cursor_usage_provider.h"
#include "usage/quota_sample.h"
#include "usage/usage_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'772'000'000, Qt::UTC);
  switch (data[0] % 7) {
    case 0: {
      if (const auto usage = ClaudeUsageProvider::decode(bytes, now)) {
        if (usage->status.kind != ProviderUsage::Kind::ok || usage->metrics.size() > 2) std::abort();
      }
      break;
    }
    case 1: {
      bool isObject = false;
      if (CursorUsageProvider::decodeUsage(bytes, &isObject) && !isObject) std::abort();
      break;
    }
    case 2:
      CursorUsageProvider::decodeSpendCents(bytes);
      break;
    case 3:
      CursorStateDatabase::userIdFromJwt(QString::fromUtf8(bytes));
      break;
    case 4:
      UsageFormat::retryAfter(bytes, now);
      break;
    case 5:
      UsageFormat::date(QString::fromUtf8(bytes));
      break;
    case 6: {
      const auto sample = QuotaSample::decode(bytes);
      if (!sample) break;
      const auto line = sample->encode();
      if (!line || QuotaSample::decode(*line) != sample) std::abort();
      break;
    }
  }
  return 0;
}
