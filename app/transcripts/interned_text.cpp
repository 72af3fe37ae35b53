#include "transcripts/interned_text.h"

#include <QHash>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Texts live in fixed blocks that never move, so a reader indexes them without the lock; only
// interning a new text takes it.
class InternTable {
 public:
  static constexpr quint32 kBlockBits = 12;
  static constexpr quint32 kBlockSize = 1u << kBlockBits;
  static constexpr quint32 kBlocks = 1u << 14;  // room for 67 million texts

  static InternTable& shared() {
    static InternTable table;
    return table;
  }

  quint32 intern(const QString& text) {
    std::lock_guard lock(mutex_);
    const auto known = ids_.constFind(text);
    if (known != ids_.constEnd()) return *known;
    const quint32 id = count_;
    if ((id >> kBlockBits) >= kBlocks) return 0;  // full: reads as none rather than overrunning
    QString* block = blocks_[id >> kBlockBits].load(std::memory_order_relaxed);
    if (!block) {
      block = new QString[kBlockSize];
      blocks_[id >> kBlockBits].store(block, std::memory_order_release);
    }
    block[id & (kBlockSize - 1)] = text;
    ids_.insert(text, id);
    ++count_;
    return id;
  }

  const QString& text(quint32 id) const {
    return blocks_[id >> kBlockBits].load(std::memory_order_acquire)[id & (kBlockSize - 1)];
  }

 private:
  // Handle 0 is none: its slot holds the empty text.
  InternTable() { blocks_[0].store(new QString[kBlockSize], std::memory_order_release); }

  std::mutex mutex_;
  QHash<QString, quint32> ids_;
  quint32 count_ = 1;
  std::array<std::atomic<QString*>, kBlocks> blocks_{};
};

}  // namespace

InternedText::InternedText(const QString& text) : id_(InternTable::shared().intern(text)) {}

InternedText InternedText::fromUtf8(std::string_view utf8) {
  return InternedText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

const QString& InternedText::text() const { return InternTable::shared().text(id_); }
