#include "platform/input/selection_reply_reader.h"

void SelectionReplyReader::begin(Encoding encoding) {
  encoding_ = encoding;
  bytes_.clear();
  incremental_ = false;
  finished_ = false;
  failed_ = false;
}

SelectionReplyReader::Step SelectionReplyReader::fail() {
  failed_ = true;
  bytes_.clear();
  return Step::failed;
}

SelectionReplyReader::Step SelectionReplyReader::add(int format, QByteArrayView data, bool truncated) {
  if (format != 8 || truncated || bytes_.size() + data.size() > cap) return fail();
  bytes_.append(data.data(), data.size());
  return Step::more;
}

SelectionReplyReader::Step SelectionReplyReader::first(bool incr, int format, QByteArrayView data, bool truncated) {
  if (failed_ || finished_) return Step::failed;
  if (incr) {
    // The size hint is one 32-bit number: a hint past the cap ends the transfer before it starts.
    if (format == 32 && data.size() >= 4) {
      quint32 hint = 0;
      memcpy(&hint, data.data(), 4);
      if (hint > static_cast<quint32>(cap)) return fail();
    }
    incremental_ = true;
    return Step::more;
  }
  if (add(format, data, truncated) == Step::failed) return Step::failed;
  finished_ = true;
  return Step::done;
}

SelectionReplyReader::Step SelectionReplyReader::chunk(int format, QByteArrayView data, bool truncated) {
  if (!incremental_ || failed_ || finished_) return Step::failed;
  if (data.isEmpty()) {
    finished_ = true;
    return Step::done;
  }
  return add(format, data, truncated);
}

std::optional<QString> SelectionReplyReader::text() const {
  if (!finished_ || failed_) return std::nullopt;
  return encoding_ == Encoding::utf8 ? QString::fromUtf8(bytes_) : QString::fromLatin1(bytes_);
}
