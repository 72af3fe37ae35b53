// The few buffers in which the transcript line readers of every thread assemble a line longer
// than their chunk. Each is mapped memory that grows geometrically by remapping (no zero-filling,
// no copying), is kept between lines and given back after kIdleReads reads that needed none.
// kSlots lines are assembled at once, so readers meeting long lines together seldom wait for each
// other; the first slot alone grows past kOrdinary (a longer line moves into it), so all readers
// together never hold more than kBudget bytes for long lines, however many threads read.
#pragma once

#include <QtGlobal>
#include <cstddef>

class LongLineBuffer {
 public:
  static constexpr int kSlots = 2;
  // What every slot but the first may grow to: room for the tool results transcripts hold.
  static constexpr std::size_t kOrdinary = std::size_t(8) << 20;
  // The first slot's bound: the longest line a reader assembles (a longer one is skipped), plus a
  // chunk and padding.
  static constexpr std::size_t kLargest = (std::size_t(64) << 20) + (std::size_t(128) << 10) + 4096;
  static constexpr std::size_t kBudget = kLargest + (kSlots - 1) * kOrdinary;
  // The first slot shrinks back to this when its line is done; the others keep what they grew to.
  static constexpr std::size_t kKept = std::size_t(16) << 20;
  static constexpr std::size_t kKeptAtMost = kKept + (kSlots - 1) * kOrdinary;
  static constexpr int kIdleReads = 64;

  // Holds a slot from construction (which waits while every slot is held) to destruction.
  class Lease {
   public:
    Lease();
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    char* data() const;
    std::size_t capacity() const;
    // At least `bytes` of room, the bytes already written kept (data() may move); false past
    // kLargest or when the memory cannot be had.
    bool reserve(std::size_t bytes);

   private:
    int slot_;
  };

  // A read that needed no long line; after kIdleReads of them the kept memory is given back.
  static void readWithoutIt();
  // Bytes mapped now over all slots, and the most mapped at once since the last resetPeak().
  static std::size_t held();
  static std::size_t peakHeld();
  static void resetPeak();
};
