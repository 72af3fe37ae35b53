#include "kit/process/fatal_signal_log.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include "kit/guarded_append.h"
#include "kit/paths.h"

namespace FatalSignalLog {
namespace {

struct FatalSignal {
  int number;
  const char* name;
};

constexpr FatalSignal kFatalSignals[] = {
    {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGABRT, "SIGABRT"}};
constexpr int kMostFrames = 64;

int g_crashLogFd = -1;
bool g_crashHandlerInstalled = false;
// The first fatal signal is logged; one arriving while that is written (another thread's, or a
// fault in the writing) only takes its course.
std::atomic<bool> g_crashLogging{false};
struct sigaction g_handlerBefore[NSIG];
// Room to run on when the fault was a stack overflow (the main thread's stack only).
alignas(16) char g_crashStack[64 * 1024];

// A line built in place, without allocation; what does not fit is dropped.
class CrashLine {
 public:
  void text(const char* s) {
    while (*s && used_ < sizeof bytes_) bytes_[used_++] = *s++;
  }
  void number(std::uint64_t value, int width = 1) {
    char digits[20];
    int count = 0;
    do {
      digits[count++] = char('0' + value % 10);
      value /= 10;
    } while (value && count < 20);
    for (int pad = width - count; pad > 0; --pad) text("0");
    while (count > 0 && used_ < sizeof bytes_) bytes_[used_++] = digits[--count];
  }
  void hex(std::uintptr_t value) {
    text("0x");
    bool leading = true;
    for (int shift = int(sizeof value * 8) - 4; shift >= 0; shift -= 4) {
      const unsigned nibble = unsigned(value >> shift) & 0xf;
      if (leading && nibble == 0 && shift > 0) continue;
      leading = false;
      const char digit[2] = {"0123456789abcdef"[nibble], 0};
      text(digit);
    }
  }
  void writeTo(int fd) const {
    std::size_t written = 0;
    while (written < used_) {
      const ssize_t n = ::write(fd, bytes_ + written, used_ - written);
      if (n <= 0) return;
      written += std::size_t(n);
    }
  }

 private:
  char bytes_[256];
  std::size_t used_ = 0;
};

// The debug log's time stamp, 2026-12-16T20:52:18.123Z, from the clock alone.
void appendCrashTime(CrashLine& line) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t seconds = now.tv_sec;
  const std::int64_t days = seconds / 86400;
  const std::int64_t ofDay = seconds % 86400;
  // Days to a civil date (the era-of-400-years computation, run backwards).
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = std::int64_t(yoe) + era * 400 + (month <= 2);
  line.number(std::uint64_t(year), 4);
  line.text("-");
  line.number(month, 2);
  line.text("-");
  line.number(day, 2);
  line.text("T");
  line.number(std::uint64_t(ofDay / 3600), 2);
  line.text(":");
  line.number(std::uint64_t(ofDay / 60 % 60), 2);
  line.text(":");
  line.number(std::uint64_t(ofDay % 60), 2);
  line.text(".");
  line.number(std::uint64_t(now.tv_nsec / 1000000), 3);
  line.text("Z ");
}

const char* fatalSignalName(int signal) {
  for (const FatalSignal& known : kFatalSignals)
    if (known.number == signal) return known.name;
  return "unknown";
}

void writeCrashRecord(int signal, const siginfo_t* info) {
  CrashLine line;
  appendCrashTime(line);
  line.text("fatal_signal signal=\"");
  line.text(fatalSignalName(signal));
  line.text("\"");
  // A fault the kernel reported names the address it could not use.
  if (info && info->si_code > 0 && signal != SIGABRT) {
    line.text(" address=\"");
    line.hex(reinterpret_cast<std::uintptr_t>(info->si_addr));
    line.text("\"");
  }
  void* frames[kMostFrames];
  const int count = ::backtrace(frames, kMostFrames);
  line.text(" frames=\"");
  line.number(std::uint64_t(count > 0 ? count : 0));
  line.text("\"\n");
  line.writeTo(g_crashLogFd);
  for (int i = 0; i < count; ++i) {
    CrashLine prefix;
    prefix.text("  at ");
    prefix.writeTo(g_crashLogFd);
    ::backtrace_symbols_fd(frames + i, 1, g_crashLogFd);
  }
}

// The signal's course once logged: the handler that was there before, else the default action.
void passOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = g_handlerBefore[signal];
  ::sigaction(signal, &before, nullptr);
  if ((before.sa_flags & SA_SIGINFO) && before.sa_sigaction) {
    before.sa_sigaction(signal, info, context);
  } else if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
  }
  // Still alive: the default disposition ends the process by this signal.
  struct sigaction standard{};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

void onFatalSignal(int signal, siginfo_t* info, void* context) {
  if (!g_crashLogging.exchange(true)) writeCrashRecord(signal, info);
  passOn(signal, info, context);
}

void provideCrashStack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = g_crashStack;
  ours.ss_size = sizeof g_crashStack;
  ::sigaltstack(&ours, nullptr);
}

}  // namespace

bool install(const QString& logFile) {
  if (g_crashHandlerInstalled) return true;
  if (!Paths::makePrivateDirectory(QFileInfo(logFile).absolutePath())) return false;
  const int fd = GuardedAppend::open(QFile::encodeName(logFile), O_WRONLY);
  if (fd < 0) return false;
  g_crashLogFd = fd;
  // The first call may load the unwinder, which allocates: done here, never in the handler.
  void* warmUp[1];
  ::backtrace(warmUp, 1);
  provideCrashStack();
  for (const FatalSignal& fatal : kFatalSignals) {
    struct sigaction ours{};
    ours.sa_sigaction = &onFatalSignal;
    ours.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&ours.sa_mask);
    ::sigaction(fatal.number, &ours, &g_handlerBefore[fatal.number]);
  }
  g_crashHandlerInstalled = true;
  return true;
}

}  // namespace FatalSignalLog
