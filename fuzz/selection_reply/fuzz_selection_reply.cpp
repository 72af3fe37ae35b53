// Feeds arbitrary bytes as a selection transfer: the first byte picks the encoding and whether the
// transfer is incremental, then records of (format, truncated, length, data) follow as replies.
// The reader must never keep more than its cap, must give text only once done, and a done text
// must decode from exactly the bytes fed.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "platform/input/selection_reply_reader.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t head = data[0];
  SelectionReplyReader reader;
  const auto encoding = (head & 1) ? SelectionReplyReader::Encoding::latin1 : SelectionReplyReader::Encoding::utf8;
  reader.begin(encoding);
  std::size_t at = 1;
  QByteArray fed;
  bool first = true;
  bool incremental = head & 2;
  SelectionReplyReader::Step step = SelectionReplyReader::Step::more;
  while (at + 3 <= size && step == SelectionReplyReader::Step::more) {
    const int format = (data[at] & 3) == 0 ? 8 : (data[at] & 3) == 1 ? 16 : (data[at] & 3) == 2 ? 32 : 8;
    const bool truncated = data[at] & 4;
    // Lengths scale up so that the cap is reached now and then.
    std::size_t length = (static_cast<std::size_t>(data[at + 1]) << 8 | data[at + 2]);
    if (data[at] & 8) length *= 64;
    at += 3;
    const std::size_t available = size - at;
    QByteArray chunk;
    if (length <= available) {
      chunk = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
      at += length;
    } else {
      chunk = QByteArray(static_cast<qsizetype>(std::min<std::size_t>(length, 2u << 20)), 'z');
      at = size;
    }
    if (first) {
      step = reader.first(incremental, format, chunk, truncated);
      if (!incremental && step == SelectionReplyReader::Step::done) fed = chunk;
      first = false;
    } else {
      step = reader.chunk(format, chunk, truncated);
      if (step != SelectionReplyReader::Step::failed) fed += chunk;
    }
    check(fed.size() <= SelectionReplyReader::cap || step == SelectionReplyReader::Step::failed);
    if (step != SelectionReplyReader::Step::done) check(!reader.text());
  }
  if (step == SelectionReplyReader::Step::done) {
    const std::optional<QString> text = reader.text();
    check(text.has_value());
    const QString expected = encoding == SelectionReplyReader::Encoding::utf8 ? QString::fromUtf8(fed)
                                                                              : QString::fromLatin1(fed);
    check(*text == expected);
  }
  return 0;
}
