// bench_decision_keys [ticks]: the cost of the runtime coordinator's 33 ms tick on the main thread,
// with a permission request waiting and the prompt showing:
//   idle:   no new camera frame since the last tick (only the pending, camera, dictation, hook and
//           wake-word reactions run);
//   frame:  a new frame with two hands before every tick (the whole gesture branch runs).
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "../common/waiting_runtime.h"

namespace {

using TickClock = std::chrono::steady_clock;

double microsecondsPerTick(RuntimeCoordinator& runtime, int ticks, const std::function<void(int)>& before) {
  double total = 0;
  for (int i = 0; i < ticks; ++i) {
    before(i);
    const auto start = TickClock::now();
    runtime.tick();
    total += std::chrono::duration<double, std::micro>(TickClock::now() - start).count();
  }
  return total / ticks;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int ticks = argc > 1 ? std::atoi(argv[1]) : 20000;
  WaitingRuntime waiting;
  if (!waiting.start("bench_decision_keys")) return 1;
  RuntimeCoordinator* runtime = waiting.runtime.get();
  HandEngine& engine = waiting.engine;
  runtime->tick();  // takes in the pending request and shows the prompt
  QCoreApplication::processEvents();

  const double idle = microsecondsPerTick(*runtime, ticks, [](int) {});
  const QList<FrameHand> hands{{QPointF(0.35, 0.6), GestureKind::ok}, {QPointF(0.65, 0.6), GestureKind::ok}};
  const double frame = microsecondsPerTick(*runtime, ticks, [&](int i) {
    engine.publishHands(hands);
    HandFrameResult result;
    result.detected = true;
    result.palm = QPointF(0.45 + 0.01 * (i % 2), 0.7);  // a hand held still, with jitter
    result.raw = GestureKind::ok;
    result.stable = GestureKind::ok;
    engine.publishResult(result);
  });
  std::printf("runtime tick, %d ticks each, a permission request waiting\n", ticks);
  std::printf("  no new frame                %8.2f us   (budget 20)\n", idle);
  std::printf("  two-hand frame              %8.2f us   (budget 200)\n", frame);
  return 0;
}
