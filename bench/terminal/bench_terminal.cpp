// Terminal benchmark:
//  1. memory of 10,000 scrollback lines of 200 columns;
//  2. 100 MB of mixed text and escape sequences parsed by libvterm alone, in memory (the reference
//     of the ratio), and for information once with a scrollback callback;
//  3. the same bytes written by `cat` through a pseudo-terminal into a visible terminal widget,
//     in turns with 2 (five rounds unless told), then where the widget's time goes beyond
//     libvterm's own parse (its state layer, which the terminal keeps under its own screen);
//  4. typing latency, from a key event to its bytes written to the pseudo-terminal;
//  5. re-wrapping a full scrollback of 10,000 lines when the terminal changes width.
// Usage: bench_terminal [megabytes [rounds]], or bench_terminal 0 rewrap-only
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include <vterm.h>

#include "platform/terminal/pty_reader.h"
#include "platform/terminal/screen/terminal_screen.h"
#include "platform/terminal/terminal_stream_scanner.h"
#include "platform/terminal/terminal_screen_feed.h"
#include "platform/terminal/terminal_surface.h"
#include "platform/terminal/view/local_process_terminal_view.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 30;
constexpr int kColumns = 100;

// Lines of words with colours (16, 256 and true colour), bold and underline, UTF-8 with wide
// characters and emoji, cursor addressing and line erasing, as programs and agents print them.
QByteArray mixedOutput(std::size_t bytes) {
  std::mt19937 random(42);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  static const char* const kWords[] = {"build", "error:", "src/main.cpp", "warning", "ok", "the", "agent", "test",
                                       "passed", "function", "return", "const", "42", "{", "}", "->", "// comment"};
  static const char* const kUtf8[] = {"\xc3\xa9", "\xc3\xa7\xc3\xa3o", "\xe4\xb8\xad\xe6\x96\x87", "\xf0\x9f\x98\x80",
                                      "\xe2\x94\x80\xe2\x94\x80", "\xe2\x9c\x93"};
  QByteArray out;
  out.reserve(static_cast<qsizetype>(bytes + 4096));
  while (static_cast<std::size_t>(out.size()) < bytes) {
    const int kind = pick(100);
    if (kind < 5) {
      out += "\x1b[" + QByteArray::number(1 + pick(kRows)) + ';' + QByteArray::number(1 + pick(kColumns)) + 'H';
      out += pick(2) ? "\x1b[K" : "\x1b[2K";
    }
    const int words = 3 + pick(14);
    for (int w = 0; w < words; ++w) {
      const int style = pick(100);
      if (style < 8) out += "\x1b[" + QByteArray::number(31 + pick(7)) + 'm';
      else if (style < 12) out += "\x1b[38;5;" + QByteArray::number(pick(256)) + 'm';
      else if (style < 15)
        out += "\x1b[38;2;" + QByteArray::number(pick(256)) + ';' + QByteArray::number(pick(256)) + ';' +
               QByteArray::number(pick(256)) + 'm';
      else if (style < 17) out += "\x1b[1;4m";
      if (style < 20 && pick(3) == 0) out += kUtf8[pick(6)];
      else out += kWords[pick(17)];
      if (style < 17) out += "\x1b[0m";
      out += ' ';
    }
    out += "\r\n";
  }
  return out;
}

// Wall-clock and processor time of one measured part: of the main thread, and of every thread
// of this process (the terminal parses on its pty reader's sink thread).
struct Timing {
  double wall = 0;
  double cpu = 0;      // main thread
  double process = 0;  // all threads
};

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch {
 public:
  Timing elapsed() const {
    return {std::chrono::duration<double>(Clock::now() - wall_).count(), cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu_,
            cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process_};
  }

 private:
  Clock::time_point wall_ = Clock::now();
  double cpu_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  double process_ = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
};

double megabytes(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

std::size_t allocatedBytes() { return mallinfo2().uordblks; }

void scrollbackMemory() {
  const std::size_t before = allocatedBytes();
  {
    TerminalSurface surface(50, 200);
    QByteArray line;
    for (int i = 0; i < 10; ++i) line += "\x1b[3" + QByteArray::number(i % 8) + "m" + QByteArray(19, static_cast<char>('a' + i)) + ' ';
    line += "\x1b[0m\r\n";
    for (int i = 0; i < TerminalScrollback::kDefaultCapacity + 50; ++i) surface.feed(line);
    const std::size_t used = allocatedBytes() - before;
    std::printf("scrollback memory: %d lines of %d columns held, %.1f MB allocated (%.0f bytes a line); target < 40 MB\n",
                surface.scrollback().size(), surface.columns(), megabytes(used),
                static_cast<double>(used) / surface.scrollback().size());
  }
}

// A terminal of 50 rows whose 10,000 lines of scrollback hold output of every length (a third of
// them wrapped at 100 columns), resized to other widths and back: the time of each resize.
void rewrapTiming() {
  TerminalSurface surface(50, 100);
  std::mt19937 random(7);
  QByteArray output;
  for (int i = 0; i < TerminalScrollback::kDefaultCapacity + 50; ++i) {
    const int length = static_cast<int>(random() % 180);
    QByteArray line = "\x1b[3" + QByteArray::number(i % 8) + 'm';
    for (int c = 0; c < length; ++c) line += static_cast<char>('a' + (c + i) % 26);
    output += line + "\x1b[0m\r\n";
  }
  surface.feed(output);
  const int full = surface.scrollback().size();
  std::vector<double> millis;
  for (const int width : {80, 100, 132, 60, 100, 200, 100, 79, 100, 120}) {
    const auto start = Clock::now();
    surface.resize(50, width);
    millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const double first = millis.front();
  std::sort(millis.begin(), millis.end());
  std::printf("re-wrap on a change of width from a full scrollback of %d lines: %.1f ms; over %zu resizes (%d to %d lines): "
              "median %.1f ms, max %.1f ms; target < 50 ms\n",
              full, first, millis.size(), surface.scrollback().size(), full, millis[millis.size() / 2], millis.back());
}

// What libvterm is asked to do besides parsing: nothing (the reference of the ratio), or, for
// information, keeping a scrollback through its screen layer's callback (libvterm then copies
// every line that leaves the screen into a row of cells).
enum class Asked { nothing, scrollback };

// libvterm with its screen layer (UTF-8, alternate screen) and the least work it can do for what
// is asked: damage merged over the whole screen.
Timing libvtermAlone(const QByteArray& data, Asked asked = Asked::nothing) {
  VTerm* vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = [](int, const VTermScreenCell*, void*) { return 1; };
  if (asked != Asked::nothing) vterm_screen_set_callbacks(screen, &callbacks, nullptr);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_set_damage_merge(screen, VTERM_DAMAGE_SCREEN);
  vterm_screen_reset(screen, 1);
  const Stopwatch watch;
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype offset = 0; offset < data.size(); offset += kChunk)
    vterm_input_write(vt, data.constData() + offset, static_cast<std::size_t>(std::min(kChunk, data.size() - offset)));
  vterm_screen_flush_damage(screen);
  const Timing timing = watch.elapsed();
  vterm_free(vt);
  return timing;
}

// A screen listener that drops the lines leaving the screen.
struct DroppingListener final : TerminalScreenListener {
  void rowLeft(const TerminalCell*, int, int) override {}
  bool rowBack(TerminalCell*, int, int&) override { return false; }
  void rowsMoved(int, int, int, int, int) override {}
};

// libvterm's state layer alone (parser, modes, cursor; no screen layer) with callbacks that do
// nothing, or drawing into the terminal's own screen, whose lines go to `listener`: the layers
// the terminal is made of, one by one.
Timing libvtermState(const QByteArray& data, TerminalScreenListener* listener) {
  VTerm* vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt, 1);
  VTermState* state = vterm_obtain_state(vt);
  DroppingListener dropping;
  TerminalScreen screen(kRows, kColumns, listener ? *listener : dropping);
  static const VTermStateCallbacks kEmpty{
      [](VTermGlyphInfo*, VTermPos, void*) { return 1; }, [](VTermPos, VTermPos, int, void*) { return 1; },
      [](VTermRect, int, int, void*) { return 1; }, nullptr, [](VTermRect, int, void*) { return 1; },
      [](void*) { return 1; }, [](VTermAttr, VTermValue*, void*) { return 1; },
      [](VTermProp, VTermValue*, void*) { return 1; }, [](void*) { return 1; },
      [](int, int, VTermPos*, void*) { return 1; }, [](int, const VTermLineInfo*, const VTermLineInfo*, void*) { return 1; },
  };
  static const VTermStateCallbacks kScreen{
      [](VTermGlyphInfo* info, VTermPos pos, void* user) { return static_cast<TerminalScreen*>(user)->putGlyph(*info, pos), 1; },
      [](VTermPos pos, VTermPos, int, void* user) { return static_cast<TerminalScreen*>(user)->cursorMoved(pos), 1; },
      [](VTermRect rect, int down, int right, void* user) {
        return static_cast<TerminalScreen*>(user)->scrollRect(rect, down, right), 1;
      },
      nullptr,
      [](VTermRect rect, int selective, void* user) { return static_cast<TerminalScreen*>(user)->erase(rect, selective), 1; },
      [](void* user) { return static_cast<TerminalScreen*>(user)->resetPen(), 1; },
      [](VTermAttr attr, VTermValue* value, void* user) {
        return static_cast<TerminalScreen*>(user)->setPenAttribute(attr, *value), 1;
      },
      [](VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_ALTSCREEN) static_cast<TerminalScreen*>(user)->setAltScreen(value->boolean);
        return 1;
      },
      [](void*) { return 1; }, nullptr,
      [](int row, const VTermLineInfo* now, const VTermLineInfo* before, void* user) {
        return static_cast<TerminalScreen*>(user)->setLineInfo(row, *now, *before), 1;
      },
  };
  vterm_state_set_callbacks(state, listener ? &kScreen : &kEmpty, &screen);
  vterm_state_reset(state, 1);
  const Stopwatch watch;
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype offset = 0; offset < data.size(); offset += kChunk) {
    vterm_input_write(vt, data.constData() + offset, static_cast<std::size_t>(std::min(kChunk, data.size() - offset)));
    screen.report() = {};
  }
  const Timing timing = watch.elapsed();
  vterm_free(vt);
  return timing;
}

// Runs `measure` on a thread as much nicer than this one as a flooding terminal's threads run
// (PtyReader::kNicer): on a loaded machine the widget's flood then competes for the processor as
// the reference does, and the ratio is of the work, not of the priorities.
template <typename Measure>
Timing atFloodPriority(Measure&& measure) {
  errno = 0;
  int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
  if (errno != 0) nice = 0;
  Timing timing;
  std::thread thread([&] {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), std::min(nice + PtyReader::kNicer, 19));
    timing = measure();
  });
  thread.join();
  return timing;
}

// The terminal's byte scanner alone, passing everything to a sink that only counts.
Timing scannerAlone(const QByteArray& data) {
  TerminalStreamScanner scanner;
  std::size_t passed = 0;
  const Stopwatch watch;
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype offset = 0; offset < data.size(); offset += kChunk)
    scanner.scan(data.constData() + offset, static_cast<std::size_t>(std::min(kChunk, data.size() - offset)),
                 [&](const char*, std::size_t size) { passed += size; });
  Timing timing = watch.elapsed();
  if (passed == 0) timing.cpu = -1;
  return timing;
}

Timing throughSurface(const QByteArray& data) {
  TerminalSurface surface(kRows, kColumns);
  const Stopwatch watch;
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype offset = 0; offset < data.size(); offset += kChunk)
    surface.feed(data.constData() + offset, static_cast<std::size_t>(std::min(kChunk, data.size() - offset)));
  return watch.elapsed();
}

// Processor seconds of each thread of this process that is alive now, by thread id.
std::map<long, double> threadSeconds() {
  std::map<long, double> seconds;
  static const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 12) seconds[tid.toLong()] = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
  }
  return seconds;
}

struct WidgetRun {
  Timing timing;
  int paints = 0;
  // The busiest threads besides the main one, busiest first: the pty reader's sink thread (parse,
  // scrollback, damage), then its reading thread (the pty's reads).
  std::vector<double> readerThreads;
};

WidgetRun throughWidget(const QString& file) {
  WidgetRun run;
  LocalProcessTerminalView view;
  view.resize(kColumns * view.cellSize().width(), kRows * view.cellSize().height());
  view.show();
  QCoreApplication::processEvents();
  bool ended = false;
  QObject::connect(&view, &LocalProcessTerminalView::processTerminated, [&](std::optional<int>) { ended = true; });
  const int paintsBefore = view.paintCount();
  const std::map<long, double> before = threadSeconds();
  std::map<long, double> during;
  // The reader's threads end with the output: their times are sampled while they run.
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    for (const auto& [tid, seconds] : threadSeconds()) during[tid] = std::max(during[tid], seconds);
  });
  // Often enough to see the threads near their end, seldom enough to cost the main thread little.
  sampler.start(50);
  const Stopwatch watch;
  // No output processing in the terminal: the widget receives exactly the bytes of the file.
  if (!view.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("stty -opost; exec cat \"$0\""), file})) {
    std::fprintf(stderr, "cannot start cat: %s\n", qPrintable(view.process().errorString()));
    return {};
  }
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  run.timing = watch.elapsed();
  run.paints = view.paintCount() - paintsBefore;
  const long mainThread = static_cast<long>(::syscall(SYS_gettid));
  for (const auto& [tid, seconds] : during)
    if (tid != mainThread && !before.contains(tid)) run.readerThreads.push_back(seconds);
  std::sort(run.readerThreads.rbegin(), run.readerThreads.rend());
  run.readerThreads.resize(2, 0.0);
  return run;
}

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Processor time of each layer the widget adds to libvterm's parse, in memory on this thread,
// and of the widget's threads over the rounds: where the time beyond libvterm's own parse goes.
void printBreakdown(const QByteArray& data, const std::vector<WidgetRun>& runs) {
  // Each layer's cost is the difference of two runs made one after the other, and its median over
  // five: the machine's speed drifts less between neighbours than over the whole measure.
  std::vector<double> alone, state, screen, store, scanner, rest, surface, nicerSurface;
  for (int i = 0; i < 5; ++i) {
    const double a = libvtermAlone(data).cpu;
    const double parse = libvtermState(data, nullptr).cpu;
    DroppingListener dropping;
    const double cells = libvtermState(data, &dropping).cpu;
    TerminalScrollback scrollback;
    TerminalPromptMark mark;
    TerminalScreenFeed feed(scrollback, mark);
    const double kept = libvtermState(data, &feed).cpu;
    const double scan = scannerAlone(data).cpu;
    const double whole = throughSurface(data).cpu;
    alone.push_back(a);
    state.push_back(parse);
    screen.push_back(cells - parse);
    store.push_back(kept - cells);
    scanner.push_back(scan);
    rest.push_back(whole - kept - scan);
    surface.push_back(whole / a);
    nicerSurface.push_back(atFloodPriority([&] { return throughSurface(data); }).cpu / a);
  }
  const double base = medianOf(alone);
  std::vector<double> sink, reader, main, wall;
  for (const WidgetRun& run : runs) {
    sink.push_back(run.readerThreads[0]);
    reader.push_back(run.readerThreads[1]);
    main.push_back(run.timing.cpu);
    wall.push_back(run.timing.wall);
  }
  auto share = [&](double seconds) { return 100.0 * seconds / base; };
  auto line = [&](const char* what, const std::vector<double>& seconds) {
    std::printf("  %s %.2f s (%.0f %%)\n", what, medianOf(seconds), share(medianOf(seconds)));
  };
  std::printf("where the time goes over %.0f MB, processor seconds (%% of libvterm alone, %.2f s; medians of five):\n",
              megabytes(static_cast<std::size_t>(data.size())), base);
  line("libvterm's own parse: its state layer (parser, modes, cursor), with callbacks that do nothing", state);
  line("the terminal's screen: cells, erases, scrolls, damage rows, soft-wrap record", screen);
  line("the scrollback store of the lines leaving the screen", store);
  line("byte scanner before libvterm", scanner);
  line("the surface's lock, slices and hand-over bookkeeping", rest);
  std::printf("  surface in memory, all of the above: %.0f %% of libvterm alone; at the flood's priority %.0f %%\n",
              100.0 * medianOf(surface), 100.0 * medianOf(nicerSurface));
  std::printf("  widget (medians over the rounds): sink thread %.2f s (parse and all of the above, hand-over of the"
              " changes), pty reading thread %.2f s, main thread %.2f s (hand-over, paint), wall %.2f s\n",
              medianOf(sink), medianOf(reader), medianOf(main), medianOf(wall));
}

// Notes when the write path has handed a key's bytes to the pty.
struct TimedSession : TerminalSession {
  Clock::time_point written;
  void send(QByteArrayView data) override {
    TerminalSession::send(data);
    written = Clock::now();
  }
};

void typingLatency() {
  TimedSession session;
  TerminalView view(session);
  view.resize(view.sizeHint());
  view.show();
  if (!session.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("stty raw -echo; exec cat > /dev/null")})) return;
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents();
  static const int kKeys[] = {Qt::Key_A, Qt::Key_Up, Qt::Key_Return, Qt::Key_F5, Qt::Key_Z};
  std::vector<double> micros;
  for (int i = 0; i < 5000; ++i) {
    const int key = kKeys[i % 5];
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? QStringLiteral("a") : key == Qt::Key_Z ? QStringLiteral("z") : QString());
    const auto start = Clock::now();
    QCoreApplication::sendEvent(&view, &event);
    micros.push_back(std::chrono::duration<double, std::micro>(session.written - start).count());
    if (i % 100 == 0) QCoreApplication::processEvents();
  }
  std::sort(micros.begin(), micros.end());
  std::printf("typing latency (key event to bytes written to the pty), %zu keys: median %.1f us, p99 %.1f us, max %.1f us; target < 1000 us\n",
              micros.size(), micros[micros.size() / 2], micros[micros.size() * 99 / 100], micros.back());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::size_t total = static_cast<std::size_t>(argc > 1 ? std::atoi(argv[1]) : 100) * 1024 * 1024;
  const int rounds = argc > 2 && std::atoi(argv[2]) > 0 ? std::atoi(argv[2]) : 5;
  // Profiling aids: `bench_terminal N write FILE` writes the test output to FILE, and
  // `bench_terminal N widget-only FILE` runs the widget part alone over it, and
  // `bench_terminal N surface-profile FILE` the surface alone, in memory.
  if (argc > 2 && QByteArray(argv[2]) == "rewrap-only") {
    rewrapTiming();
    return 0;
  }
  if (argc > 3 && QByteArray(argv[2]) == "write") {
    QFile file(QString::fromLocal8Bit(argv[3]));
    return file.open(QIODevice::WriteOnly) && file.write(mixedOutput(total)) > 0 ? 0 : 1;
  }
  if (argc > 3 && QByteArray(argv[2]) == "surface-only") {
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray data = file.readAll();
    const Timing alone = libvtermAlone(data), pushing = libvtermAlone(data, Asked::scrollback);
    const Timing state = libvtermState(data, nullptr);
    TerminalScrollback scrollback;
    TerminalPromptMark mark;
    TerminalScreenFeed feed(scrollback, mark);
    const Timing screen = libvtermState(data, &feed);
    const Timing surface = throughSurface(data);
    std::printf("processor time: libvterm alone %.2f s, libvterm with a scrollback callback %.2f s, libvterm's state"
                " layer alone %.2f s, state with the terminal's screen and scrollback %.2f s, surface %.2f s\n",
                alone.cpu, pushing.cpu, state.cpu, screen.cpu, surface.cpu);
    return 0;
  }
  if (argc > 3 && QByteArray(argv[2]) == "surface-profile") {
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray data = file.readAll();
    std::printf("surface: %.2f s processor\n", throughSurface(data).cpu);
    return 0;
  }
  if (argc > 3 && QByteArray(argv[2]) == "widget-only") {
    const WidgetRun run = throughWidget(QString::fromLocal8Bit(argv[3]));
    std::printf("widget: %.2f s wall, %.2f s processor (main thread), %.2f s processor (all threads), %d paints\n",
                run.timing.wall, run.timing.cpu, run.timing.process, run.paints);
    return 0;
  }

  scrollbackMemory();
  rewrapTiming();

  const QByteArray data = mixedOutput(total);
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("output.bin"));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size()) return 1;
  out.close();

  // The machine's speed drifts (other programs, frequency scaling): libvterm and the widget are
  // measured in turns, and the ratio is taken within each round. The reference runs at the
  // flood's priority (see atFloodPriority); at normal priority it is printed too.
  const double size = megabytes(static_cast<std::size_t>(data.size()));
  std::vector<double> ratios, processorRatios;
  std::vector<WidgetRun> runs;
  for (int round = 1; round <= rounds; ++round) {
    const Timing normal = libvtermAlone(data);
    const Timing alone = atFloodPriority([&] { return libvtermAlone(data); });
    const WidgetRun run = throughWidget(file);
    const Timing& widget = run.timing;
    if (widget.wall <= 0) return 1;
    runs.push_back(run);
    ratios.push_back(alone.wall / widget.wall);
    processorRatios.push_back(alone.cpu / std::max(run.readerThreads[0], 1e-9));
    std::printf("round %d: libvterm alone %.2f s = %.1f MB/s (at normal priority %.2f s = %.1f MB/s); pty -> widget"
                " %.2f s = %.1f MB/s (processor: %.2f s on the main thread, %.2f s in all threads, %.2f s on the sink"
                " thread; %d paints, %.0f a second); ratio %.0f %% (processor, libvterm alone / sink thread %.0f %%)\n",
                round, alone.wall, size / alone.wall, normal.wall, size / normal.wall, widget.wall, size / widget.wall,
                widget.cpu, widget.process, run.readerThreads[0], run.paints, run.paints / widget.wall,
                100.0 * ratios.back(), 100.0 * processorRatios.back());
  }
  const Timing pushing = libvtermAlone(data, Asked::scrollback);
  std::printf("libvterm with a scrollback callback (for reference only): %.2f s = %.1f MB/s\n", pushing.wall,
              size / pushing.wall);
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios[ratios.size() / 2];
  std::printf("ratio widget / libvterm over %d rounds of %.0f MB: median %.0f %%, lowest %.0f %% (processor: median"
              " %.0f %%); target >= 80 %%: %s\n",
              rounds, size, 100.0 * median, 100.0 * ratios.front(), 100.0 * medianOf(processorRatios),
              median >= 0.8 ? "met" : "NOT MET");
  // The layers over the first 20 MB of the same output, which shows the same shares sooner.
  printBreakdown(data.left(std::min<qsizetype>(data.size(), qsizetype(20) << 20)), runs);

  typingLatency();
  return 0;
}
