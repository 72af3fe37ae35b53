// The one buffer in which the transcript line readers of every thread assemble a line longer
// than their chunk. It is mapped memory that grows geometrically by remapping (no zero-filling,
// no copying), is kept between lines up to kKept bytes and given back after kIdleReads reads that
// did not need it. One reader holds it at a time, so all readers together never hold more than
// kBudget bytes for long lines, however many threads read.
#pragma once

#include <QtGlobal>
#include <cstddef>

class LongLineBuffer {
 public:
  // The longest line a reader assembles (a longer one is skipped), plus a chunk and padding.
  static constexpr std::size_t kBudget = (std::size_t(64) << 20) + (std::size_t(128) << 10) + 4096;
  static constexpr std::size_t kKept = std::size_t(16) << 20;
  static constexpr int kIdleReads = 64;

  // Holds the buffer from acquire() (which waits while another reader holds it) to destruction.
  class Lease {
   public:
    Lease();
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    char* data() const;
    std::size_t capacity() const;
    // At least `bytes` of room, the bytes already written kept; false past kBudget or when the
    // memory cannot be had.
    bool reserve(std::size_t bytes);
  };

  // A read that needed no long line; after kIdleReads of them the kept memory is given back.
  static void readWithoutIt();
  // Bytes mapped now, and the most mapped at once since the last resetPeak().
  static std::size_t held();
  static std::size_t peakHeld();
  static void resetPeak();
};
