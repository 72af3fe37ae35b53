#include "transcripts/message_identity.h"

#include <QHashFunctions>
#include <cstring>

namespace {

struct HeapText {
  char* data;
  std::size_t size;
};

}  // namespace

MessageIdentity MessageIdentity::of(std::optional<std::string_view> requestId,
                                    std::optional<std::string_view> messageId) {
  MessageIdentity id;
  if (!messageId) return id;
  const std::string_view request = requestId ? *requestId : std::string_view("-");
  const std::size_t size = request.size() + 1 + messageId->size();
  if (size <= kInline) {
    std::memcpy(id.bytes_, request.data(), request.size());
    id.bytes_[request.size()] = '|';
    std::memcpy(id.bytes_ + request.size() + 1, messageId->data(), messageId->size());
    id.bytes_[kInline] = char(size);
    return id;
  }
  std::string joined;
  joined.reserve(size);
  joined.append(request).append(1, '|').append(*messageId);
  id.assign(joined);
  return id;
}

MessageIdentity MessageIdentity::fromText(const QString& text) {
  MessageIdentity id;
  const QByteArray bytes = text.toUtf8();
  id.assign(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  return id;
}

MessageIdentity::MessageIdentity(const MessageIdentity& other) { assign(other.utf8()); }

MessageIdentity::MessageIdentity(MessageIdentity&& other) noexcept {
  std::memcpy(bytes_, other.bytes_, sizeof bytes_);
  std::memset(other.bytes_, 0, sizeof other.bytes_);
}

MessageIdentity& MessageIdentity::operator=(const MessageIdentity& other) {
  if (this != &other) {
    release();
    assign(other.utf8());
  }
  return *this;
}

MessageIdentity& MessageIdentity::operator=(MessageIdentity&& other) noexcept {
  if (this != &other) {
    release();
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    std::memset(other.bytes_, 0, sizeof other.bytes_);
  }
  return *this;
}

MessageIdentity::~MessageIdentity() { release(); }

std::size_t MessageIdentity::size() const {
  const auto tag = static_cast<unsigned char>(bytes_[kInline]);
  if (tag != kOnHeap) return tag;
  HeapText heap;
  std::memcpy(&heap, bytes_, sizeof heap);
  return heap.size;
}

std::string_view MessageIdentity::utf8() const {
  const auto tag = static_cast<unsigned char>(bytes_[kInline]);
  if (tag != kOnHeap) return {bytes_, tag};
  HeapText heap;
  std::memcpy(&heap, bytes_, sizeof heap);
  return {heap.data, heap.size};
}

QString MessageIdentity::text() const {
  const std::string_view bytes = utf8();
  return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

std::optional<QString> MessageIdentity::optionalText() const {
  if (!*this) return std::nullopt;
  return text();
}

quint64 MessageIdentity::hash() const {
  const std::string_view bytes = utf8();
  return quint64(qHashBits(bytes.data(), bytes.size(), std::size_t(0x9e3779b97f4a7c15ull)));
}

void MessageIdentity::assign(std::string_view bytes) {
  std::memset(bytes_, 0, sizeof bytes_);
  if (bytes.size() <= kInline) {
    std::memcpy(bytes_, bytes.data(), bytes.size());
    bytes_[kInline] = char(bytes.size());
    return;
  }
  HeapText heap{new char[bytes.size()], bytes.size()};
  std::memcpy(heap.data, bytes.data(), bytes.size());
  std::memcpy(bytes_, &heap, sizeof heap);
  bytes_[kInline] = char(kOnHeap);
}

void MessageIdentity::release() {
  if (static_cast<unsigned char>(bytes_[kInline]) != kOnHeap) return;
  HeapText heap;
  std::memcpy(&heap, bytes_, sizeof heap);
  delete[] heap.data;
  std::memset(bytes_, 0, sizeof bytes_);
}
