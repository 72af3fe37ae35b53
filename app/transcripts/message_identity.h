// The identity of one assistant message, "<request id>|<message id>" ("-" for a missing request
// id), kept as UTF-8 in 64 bytes: an identity of up to 63 bytes (the agent's ids are 57) lives
// inside the value, a longer one on the heap. Empty means none. A plain value; safe to copy
// between threads.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <string_view>

class MessageIdentity {
 public:
  MessageIdentity() = default;
  // None without a message id.
  static MessageIdentity of(std::optional<std::string_view> requestId, std::optional<std::string_view> messageId);
  // From a written identity (UTF-16), as tests and stored records hold it; "" gives none.
  static MessageIdentity fromText(const QString& text);

  MessageIdentity(const MessageIdentity& other);
  MessageIdentity(MessageIdentity&& other) noexcept;
  MessageIdentity& operator=(const MessageIdentity& other);
  MessageIdentity& operator=(MessageIdentity&& other) noexcept;
  ~MessageIdentity();

  explicit operator bool() const { return size() != 0; }
  std::string_view utf8() const;
  QString text() const;
  std::optional<QString> optionalText() const;
  // A fixed-seed hash of the bytes: worked out on a reading thread, looked up on another.
  quint64 hash() const;

  friend bool operator==(const MessageIdentity& a, const MessageIdentity& b) { return a.utf8() == b.utf8(); }
  friend bool operator==(const MessageIdentity& a, std::string_view utf8) { return a.utf8() == utf8; }

 private:
  static constexpr std::size_t kInline = 63;
  static constexpr unsigned char kOnHeap = 0xFF;

  std::size_t size() const;
  void assign(std::string_view bytes);
  void release();

  // bytes_[0..62] the inline text, bytes_[63] its length; kOnHeap: a pointer and a length in front.
  alignas(8) char bytes_[kInline + 1] = {};
};
