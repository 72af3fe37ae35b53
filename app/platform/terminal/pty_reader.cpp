#include "platform/terminal/pty_reader.h"

#include "platform/terminal/flood_backoff.h"

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

PtyReader::PtyReader(int fd, std::function<void()> ready, Sink sink)
    : fd_(fd), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), ready_(std::move(ready)), sink_(std::move(sink)) {
  errno = 0;
  makersNice_ = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  if (errno != 0) makersNice_ = 0;
  thread_ = std::thread([this] { run(); });
  if (sink_) sinkThread_ = std::thread([this] { runSink(); });
}

// On Linux a nice value belongs to one thread: this lowers only the calling one. Raising it needs
// no privilege; a failure leaves the thread as it was.
void PtyReader::runNicer(bool& done) const {
  if (done) return;
  done = true;
  const int wanted = std::min(makersNice_ + kNicer, 19);
  ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), wanted);
}

PtyReader::~PtyReader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  EchoHold::shared().answered(this);
  EchoHold::shared().wake();
  room_.notify_all();
  chunkQueued_.notify_all();
  wake();
  if (thread_.joinable()) thread_.join();
  if (sinkThread_.joinable()) sinkThread_.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void PtyReader::wake() {
  if (wakeFd_ < 0) return;
  const uint64_t one = 1;
  ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
  (void)ignored;
}

void PtyReader::finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
  }
  wake();
}

bool PtyReader::take(QByteArray& chunk, bool& done) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (sink_ || queue_.empty()) {
    told_ = false;
    done = sink_ ? sinkEnded_ : ended_;
    return false;
  }
  chunk = std::move(queue_.front());
  queue_.pop_front();
  const bool wasFull = queued_ >= queueLimit();
  queued_ -= static_cast<std::size_t>(chunk.size());
  done = false;
  if (wasFull && queued_ < queueLimit()) room_.notify_one();
  return true;
}

void PtyReader::recycle(QByteArray&& chunk) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (spare_.size() < kSpares && chunk.isDetached()) spare_.push_back(std::move(chunk));
}

bool PtyReader::sinkHere(QByteArray& chunk) {
  if (chunk.isEmpty() || static_cast<std::size_t>(chunk.size()) > kDirectBytes) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing queued and the sink thread idle: no earlier output can still be on its way.
    if (stop_ || sinking_ || !queue_.empty() || flooding_.load(std::memory_order_relaxed)) return false;
  }
  // Only this thread queues, so the queue stays empty meanwhile and the sink thread stays idle.
  sink_(chunk.constData(), static_cast<std::size_t>(chunk.size()));
  recycle(std::move(chunk));
  return true;
}

void PtyReader::push(QByteArray chunk, bool last) {
  // The last chunk goes through the queue, which tells the sink thread that the output ended.
  if (sink_ && !last && sinkHere(chunk)) return;
  bool tell = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return stop_ || queued_ < queueLimit(); });
    if (stop_) return;
    if (!chunk.isEmpty()) {
      // Output that arrives while earlier output still waits is coming faster than it is taken.
      backlog_ = queue_.empty() ? 0 : backlog_ + static_cast<std::size_t>(chunk.size());
      if (backlog_ >= kFloodBytes) flooding_.store(true, std::memory_order_relaxed);
      queued_ += static_cast<std::size_t>(chunk.size());
      queue_.push_back(std::move(chunk));
    }
    if (last) ended_ = true;
    tell = !sink_ && !told_;
    if (tell) told_ = true;
  }
  if (sink_) chunkQueued_.notify_one();
  if (tell && ready_) ready_();
}

// Sink thread: false once stopped, or once the output has ended and all of it was taken.
bool PtyReader::popForSink(QByteArray& chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  sinking_ = false;  // the sink is done with the chunk taken before
  // A flood that has been taken up to here counts no more among those being taken.
  if (queue_.empty()) leavePacedFloods();
  chunkQueued_.wait(lock, [this] { return stop_ || !queue_.empty() || ended_; });
  if (stop_ || queue_.empty()) return false;
  chunk = std::move(queue_.front());
  queue_.pop_front();
  sinking_ = true;
  const bool wasFull = queued_ >= queueLimit();
  queued_ -= static_cast<std::size_t>(chunk.size());
  if (wasFull && queued_ < queueLimit()) room_.notify_one();
  return true;
}

double PtyReader::floodShare(int floods) {
  // Asked once. The cores this process may run on, not those the machine has: under a narrower
  // affinity (taskset, a cpuset) the floods would otherwise take a larger share than meant.
  static const double cores = std::max(1.0, QThread::idealThreadCount() * kFloodCoreFraction);
  return std::min(1.0, cores / std::max(1, floods));
}

namespace {

std::chrono::nanoseconds threadProcessorTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

std::size_t PtyReader::pacedPiece(double backoff) {
  return std::max(kSmallestPacedPiece, static_cast<std::size_t>(static_cast<double>(kPacedPiece) * backoff));
}

bool PtyReader::sinkPaced(const QByteArray& chunk, FloodPace& pace) {
  const std::size_t size = static_cast<std::size_t>(chunk.size());
  const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch(); };
  double backoff = SharedFloodBackoff::shared().factor(now());
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t piece = std::min(pacedPiece(backoff), size - offset);
    sink_(chunk.constData() + offset, piece);
    offset += piece;
    // One look at the clock after each piece serves the backoff (for this rest and the next
    // piece) and the pace.
    const auto at = now();
    backoff = SharedFloodBackoff::shared().factor(at);
    const auto rest = pace.after(at, threadProcessorTime(), floodShare(floodsBeingTaken()) * backoff);
    std::unique_lock<std::mutex> lock(mutex_);
    if (rest.count() > 0) chunkQueued_.wait_for(lock, rest, [this] { return stop_.load(); });
    if (stop_) return false;
  }
  return true;
}

void PtyReader::leavePacedFloods() {
  if (!pacedFlood_) return;
  pacedFlood_ = false;
  floodsBeingTaken_.fetch_sub(1, std::memory_order_relaxed);
}

void PtyReader::runSink() {
  bool nicer = false;
  FloodPace pace;
  QByteArray chunk;
  bool stopped = false;
  while (!stopped && popForSink(chunk)) {
    if (flooding_.load(std::memory_order_relaxed)) {
      runNicer(nicer);
      if (!pacedFlood_) floodsBeingTaken_.fetch_add(1, std::memory_order_relaxed);
      pacedFlood_ = true;
      stopped = !sinkPaced(chunk, pace);
    } else {
      sink_(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    }
    recycle(std::move(chunk));
  }
  leavePacedFloods();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    sinkEnded_ = true;
  }
  if (ready_) ready_();
}

QByteArray PtyReader::freshChunk() {
  QByteArray chunk;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!spare_.empty()) {
    chunk = std::move(spare_.back());
    spare_.pop_back();
  }
  return chunk;
}

void PtyReader::run() {
  bool nicer = false;
  std::size_t finalTaken = 0;
  while (true) {
    if (flooding_.load(std::memory_order_relaxed)) runNicer(nicer);
    bool finishing = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      finishing = finishing_;
    }
    if (!finishing) {
      pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        ssize_t ignored = ::read(wakeFd_, &count, sizeof count);
        (void)ignored;
        continue;  // look at the flags again
      }
    }
    // A flood's output waits while a key typed elsewhere waits for its answer.
    const bool flooding = flooding_.load(std::memory_order_relaxed);
    if (flooding && !finishing) EchoHold::shared().waitWhileHeld(stop_);
    QByteArray chunk = freshChunk();
    chunk.resize(static_cast<qsizetype>(kChunk));
    std::size_t filled = 0;
    bool last = false;
    while (filled < kChunk) {
      const ssize_t n = ::read(fd_, chunk.data() + filled, kChunk - filled);
      if (n > 0) {
        filled += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // Nothing more for now: a finishing reader ends here; otherwise it waits again.
      if (n < 0 && errno == EAGAIN) {
        last = finishing;
        break;
      }
      last = true;  // end of file or EIO: every process has closed the other side
      break;
    }
    chunk.truncate(static_cast<qsizetype>(filled));
    if (finishing) {
      finalTaken += filled;
      if (finalTaken >= kFinalBudget) last = true;
    }
    if (filled > 0 || last) push(std::move(chunk), last);
    if (last) return;
  }
}
