// bench_decision_key_latency DISPLAY [presses]: what taking a key costs the user who types it.
// On a bare X server (run.sh starts its own Xvfb) a window of this program has the focus, and XTest
// presses and releases the top-row 5 again and again; each press is timed from its request to its
// arrival at the window. The key runs in alternating blocks: ungrabbed, then taken by the real X11
// layer with the runtime answering (a permission request waits and the prompt shows; the
// permission menu has no fifth row, so the coordinator lets the key through: the press goes to
// the main thread and is replayed). The difference is the latency a taken key adds.
#include <QApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "../common/waiting_runtime.h"
#include "actuation/decision_key_interceptor.h"
#include "platform/x11/core_keycode.h"
#include "platform/x11/x11_key_input_layer.h"
#include "interaction/digit_release_rule.h"

namespace {

using LatencyClock = std::chrono::steady_clock;
constexpr int kBenchDigit = 5;
constexpr int kBlock = 100;

// The focused window and the XTest sender, on one connection of their own.
class TypingClient {
 public:
  explicit TypingClient(const char* display) : c_(xcb_connect(display, nullptr)) {}
  ~TypingClient() { xcb_disconnect(c_); }

  bool setUp() {
    if (xcb_connection_has_error(c_)) return false;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
    xcb_map_window(c_, window_);
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
    code_ = coreKeycodeOf(c_, '5');
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));  // a round trip: all applied
    return code_ != 0;
  }

  // One press and release; the press's latency in microseconds, or a negative value on timeout.
  double typeOnce() {
    const auto sent = LatencyClock::now();
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    const bool pressed = waitFor(XCB_KEY_PRESS);
    const double latency = std::chrono::duration<double, std::micro>(LatencyClock::now() - sent).count();
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code_, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    const bool released = waitFor(XCB_KEY_RELEASE);
    return pressed && released ? latency : -1;
  }

 private:
  bool waitFor(std::uint8_t type) {
    const auto deadline = LatencyClock::now() + std::chrono::seconds(2);
    while (LatencyClock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(c_);
      if (!event) {
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        continue;
      }
      const bool match = (event->response_type & 0x7f) == type &&
                         reinterpret_cast<xcb_key_press_event_t*>(event)->detail == code_;
      free(event);
      if (match) return true;
    }
    return false;
  }

  xcb_connection_t* c_;
  xcb_window_t window_ = 0;
  xcb_keycode_t code_ = 0;
};

double percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_decision_key_latency DISPLAY [presses]\n");
    return 2;
  }
  QApplication app(argc, argv);
  const char* display = argv[1];
  const int presses = argc > 2 ? std::max(kBlock, std::atoi(argv[2])) : 1000;

  WaitingRuntime waiting;
  if (!waiting.start("bench_decision_key_latency")) return 1;
  RuntimeCoordinator* runtime = waiting.runtime.get();

  X11KeyInputLayer layer{QString::fromLocal8Bit(display)};
  DecisionKeyInterceptor keys(&layer, [] {
    return std::chrono::duration<double>(LatencyClock::now().time_since_epoch()).count();
  });
  std::atomic<bool> takeBenchDigit{false};
  std::atomic<int> asked{0};
  keys.onKey = [&](DecisionKey key) { return runtime->handleDecisionKey(key); };
  keys.onDigitDown = [&](int digit) {
    if (digit == kBenchDigit) ++asked;
    return runtime->beginDigitPress(digit);
  };
  keys.onDigitUp = [&](int digit, double heldFor) { return digitReleaseRule(*runtime, digit, heldFor); };
  keys.wantedKeys = [&] {
    KeyGrabSet wanted = runtime->wantedDecisionKeys();
    if (takeBenchDigit) wanted.digits.insert(kBenchDigit);
    return wanted;
  };
  runtime->onTicked = [&keys] { keys.refreshGrabs(); };
  keys.start();
  if (!keys.isRunning()) {
    std::fprintf(stderr, "bench_decision_key_latency: the X11 layer did not start on %s\n", display);
    return 1;
  }
  runtime->start();

  TypingClient typist(display);
  if (!typist.setUp()) {
    std::fprintf(stderr, "bench_decision_key_latency: no window or no key 5 on %s\n", display);
    return 1;
  }

  std::vector<double> untaken;
  std::vector<double> taken;
  bool failed = false;
  std::thread typing([&] {
    for (int done = 0; done < presses && !failed; done += kBlock)
      for (const bool take : {false, true}) {
        takeBenchDigit = take;
        QMetaObject::invokeMethod(&keys, [&keys] { keys.refreshGrabs(); }, Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the grab change is applied
        const int askedBefore = asked;
        for (int i = 0; i < kBlock; ++i) {
          const double latency = typist.typeOnce();
          if (latency < 0) {
            std::fprintf(stderr, "a press never arrived (%s)\n", take ? "taken" : "not taken");
            failed = true;
            break;
          }
          (take ? taken : untaken).push_back(latency);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Every taken press went through the coordinator; no untaken one did.
        if (asked - askedBefore != (take ? kBlock : 0)) {
          std::fprintf(stderr, "the coordinator was asked %d times in a %s block of %d\n", asked - askedBefore,
                       take ? "taken" : "untaken", kBlock);
          failed = true;
        }
        if (failed) break;
      }
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
  });
  app.exec();
  typing.join();
  runtime->stop();
  if (failed || untaken.empty() || taken.empty()) return 1;

  const double untakenMedian = percentile(untaken, 0.5), takenMedian = percentile(taken, 0.5);
  const double untakenP99 = percentile(untaken, 0.99), takenP99 = percentile(taken, 0.99);
  std::printf("key latency, %zu presses each of the top-row 5, alternating blocks of %d\n", taken.size(), kBlock);
  std::printf("  not taken          median %8.1f us   p99 %8.1f us\n", untakenMedian, untakenP99);
  std::printf("  taken and passed   median %8.1f us   p99 %8.1f us\n", takenMedian, takenP99);
  std::printf("  added              median %8.1f us   p99 %8.1f us   (budget 1000 / 5000)\n",
              takenMedian - untakenMedian, takenP99 - untakenP99);
  return 0;
}
