// Reads a pseudo-terminal's master side on its own thread, so that neither the read system
// calls nor a slow terminal hold up the main thread. Output is queued in chunks; the queue is
// bounded (the reader waits when it is full, so a flood slows the program down instead of
// filling memory).
//
// Without a sink the main thread takes the chunks, told through `ready` only when the queue
// goes from empty to not empty. With a sink, a second thread takes each chunk and hands it to
// the sink, so that reading the terminal and handling its output overlap; `ready` then tells
// only of the end, once the sink has had everything. A quiet terminal's small reads (an echo, a
// prompt) skip the second thread while it has nothing queued: the reading thread hands them to
// the sink itself, so that the output waits for one thread to be woken, not two.
//
// Both threads start at the priority of the thread that made the reader, so that the output of a
// terminal being typed into (its echo) is read and handled without waiting behind anything of
// lower priority. Once the terminal floods (kFloodBytes queued while earlier output still waited
// to be taken) both drop to a lower priority for good: many terminals flooding at once outnumber
// the cores, and the main thread, which paints and takes keys, and the quiet terminals must
// still get their turns. A flood's sink thread is also paced (FloodPace): all floods together
// take at most kFloodCoreFraction of the cores (at least one core, and a whole core at most for
// one flood), since the programs writing them and the kernel moving their output keep up with
// whatever is taken, at normal priority; while the main thread still waits for a core, their
// share shrinks further (SharedFloodBackoff). And while a key typed into a quiet terminal waits for
// that terminal's output to be shown, the floods are not read at all (EchoHold).
#pragma once

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/terminal/echo_hold.h"
#include "platform/terminal/flood_pace.h"

class PtyReader {
 public:
  static constexpr std::size_t kChunk = 64 * 1024;
  // About 40 ms of output at full speed: enough to keep whoever handles it busy during a flood.
  static constexpr std::size_t kQueueLimit = 1024 * 1024;
  // A flood's queue, once seen: its sink is paced, and all that output read ahead would only keep
  // the program writing it, and the kernel moving it, busy for nothing.
  static constexpr std::size_t kFloodQueueLimit = 2 * kChunk;
  // Taken chunks kept for reuse: as many as the queue can hold, so that a flood runs without
  // allocating (and freeing) a chunk's memory for every read.
  static constexpr std::size_t kSpares = kQueueLimit / kChunk + 1;
  // After finish(), at most this much more is read (a grandchild may keep writing).
  static constexpr std::size_t kFinalBudget = 8 * 1024 * 1024;
  // How much nicer than their maker the reader's threads run once the terminal floods (at most
  // nice 19): as nice as can be, since the floods outnumber the cores with or without it.
  static constexpr int kNicer = 19;
  // Output queued behind earlier output not yet taken, without the queue once running dry, before
  // the terminal counts as flooding: a few reads, so that many floods starting at once are seen
  // while they still share the cores with everything else at full priority.
  static constexpr std::size_t kFloodBytes = 128 * 1024;
  // The share of the cores all floods' sink threads may take together, and the piece of a chunk
  // a paced sink thread hands over between two looks at its pace.
  static constexpr double kFloodCoreFraction = 1.0 / 8;
  static constexpr std::size_t kPacedPiece = 8 * 1024;
  // While the floods are backed off (SharedFloodBackoff), their pieces shrink with their share,
  // down to this, so that each flood still shows new output several times a second.
  static constexpr std::size_t kSmallestPacedPiece = 512;
  static std::size_t pacedPiece(double backoff);
  // The share of a core each flood's sink thread may take while `floods` terminals flood.
  static double floodShare(int floods);
  // Floods whose sink threads have output waiting, over every reader: a flood taken up to its
  // end (the program has gone quiet) counts no more.
  static int floodsBeingTaken() { return floodsBeingTaken_.load(std::memory_order_relaxed); }
  // Whether output has come faster than it was taken, so that it is handled as a flood from now on.
  bool isFlooding() const { return flooding_.load(std::memory_order_relaxed); }
  // The largest read the reading thread hands to the sink itself (see above); a flood's reads,
  // larger, are queued, so that the flood is seen and reading overlaps handling.
  static constexpr std::size_t kDirectBytes = 16 * 1024;

  using Sink = std::function<void(const char* data, std::size_t length)>;

  // `ready` runs on a reader thread; it must only post to the main thread. `sink` runs on one of
  // the reader's threads, one call at a time and in order, until the output ends or the reader is
  // destroyed, never after.
  PtyReader(int fd, std::function<void()> ready, Sink sink = {});
  // Stops the threads and waits for them; queued output is dropped.
  ~PtyReader();

  PtyReader(const PtyReader&) = delete;
  PtyReader& operator=(const PtyReader&) = delete;

  // Main thread: the oldest queued chunk, if any (never with a sink); `done` tells whether the
  // output has ended (end of file, or finish() and nothing more to read) and all of it has been
  // taken, or handed to the sink.
  bool take(QByteArray& chunk, bool& done);
  // Gives a taken chunk back for reuse, sparing the reader an allocation (and the page faults of
  // fresh memory) for every chunk.
  void recycle(QByteArray&& chunk);
  // The child has ended: read what is left without waiting for more, then end.
  void finish();
  // Main thread: something was written to the terminal. Unless it floods, the floods' readers
  // hold off until its output has been shown (see EchoHold).
  void awaitAnswer() {
    if (!isFlooding()) EchoHold::shared().hold(this);
  }
  bool awaitsAnswer() const { return EchoHold::shared().awaits(this); }
  // Main thread: the terminal's output has been handled and painted; a hold for it ends.
  void answerShown() { EchoHold::shared().answered(this); }

 private:
  void run();
  void runSink();
  // Lowers the calling thread's priority (once per thread).
  void runNicer(bool& done) const;
  QByteArray freshChunk();
  void push(QByteArray chunk, bool last);
  // Reading thread: hands a quiet terminal's small read to the sink while nothing is queued or
  // being handled; false when the chunk must be queued instead.
  bool sinkHere(QByteArray& chunk);
  // Sink thread: hands a flood's chunk over in pieces, resting as its pace says; false once
  // stopped.
  bool sinkPaced(const QByteArray& chunk, FloodPace& pace);
  // Sink thread: leaves the count of floods being taken.
  void leavePacedFloods();
  bool popForSink(QByteArray& chunk);
  std::size_t queueLimit() const { return flooding_.load(std::memory_order_relaxed) ? kFloodQueueLimit : kQueueLimit; }
  void wake();

  int fd_;
  int makersNice_ = 0;
  int wakeFd_ = -1;
  std::function<void()> ready_;
  Sink sink_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable chunkQueued_;
  std::deque<QByteArray> queue_;
  std::vector<QByteArray> spare_;
  std::size_t queued_ = 0;
  std::size_t backlog_ = 0;  // bytes pushed since the queue was last found empty
  std::atomic<bool> flooding_ = false;
  // Sink thread: whether this reader counts among the floods being taken.
  bool pacedFlood_ = false;
  static inline std::atomic<int> floodsBeingTaken_ = 0;
  // Set under mutex_ and read under it, but for the wait in EchoHold, which reads it without.
  std::atomic<bool> stop_ = false;
  bool finishing_ = false;
  bool ended_ = false;      // the terminal has nothing more
  bool sinkEnded_ = false;  // and the sink has had all of it
  bool told_ = false;
  bool sinking_ = false;  // a chunk taken from the queue is with the sink
  std::thread thread_;
  std::thread sinkThread_;
};
