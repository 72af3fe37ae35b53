// Assembles the text of a selection transfer: one property reply, or an incremental transfer
// (INCR) of chunks ended by an empty one. Anything past `cap` bytes is abandoned. UTF8_STRING
// decodes as UTF-8 (invalid bytes replaced), STRING as Latin-1. Holds no display state, so the
// platform layer feeds it and a fuzzer can too.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class SelectionReplyReader {
 public:
  static constexpr qsizetype cap = 1 << 20;

  enum class Encoding { utf8, latin1 };
  enum class Step { more, done, failed };

  // A new transfer in `encoding`; forgets the previous one.
  void begin(Encoding encoding);
  // The owner's reply names its own type (a STRING answer to a UTF8_STRING request).
  void setEncoding(Encoding encoding) { encoding_ = encoding; }
  // The first reply. `incr`: the owner starts an incremental transfer (data is its size hint).
  // `format` is the property's element size in bits; text comes as 8. `truncated`: the reply left
  // bytes unread, so the whole is over the cap.
  Step first(bool incr, int format, QByteArrayView data, bool truncated);
  // One incremental chunk; an empty one ends the transfer.
  Step chunk(int format, QByteArrayView data, bool truncated);

  bool incremental() const { return incremental_; }
  // The decoded text once done.
  std::optional<QString> text() const;

 private:
  Step add(int format, QByteArrayView data, bool truncated);
  Step fail();

  Encoding encoding_ = Encoding::utf8;
  QByteArray bytes_;
  bool incremental_ = false;
  bool finished_ = false;
  bool failed_ = false;
};
