// cockpit-picker: opens a cockpit store with N running shells (in folders under a temporary one),
// presents the send-to picker on the overlay screen and prints the pick ("pick session <id>" or
// "pick group <id>") or "cancel", then exits. Once the panel shows it prints "open X Y W H C" (its
// frame on the screen, C 1 under a compositor) and then "entry <n> <id> X Y W H" for each card, in screen pixels. Click a card to pick it; Escape cancels
// when a window of ours has the focus (the app's key grabs are not part of this tool).
//   --cards N          the number of shells (default 3)
//   --hand-replay FILE the hand engine on generated frames answered from a recording (as
//                      `ambrel --hand-replay` does), fed to the picker every 33 ms as the runtime
//                      does, so the ring fills under the scripted hand
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/clock_seconds.h"
#include "gestures/hand_engine.h"
#include "gestures/replay_hand_pose_detector.h"
#include "gestures/wave_detector.h"
#include "interaction/runtime_coordinator.h"
#include "kit/clocks/monotonic_clock.h"
#include "platform/x11/compositor_watch.h"
#include "screen/capture_service.h"

namespace {

// The panel's frame and every card's, in screen pixels, for a script to click by.
void printLayout(const CockpitPickerController& picker, bool composited) {
  const QWidget* panel = picker.panel();
  if (!panel) return;
  const QRect frame = panel->frameGeometry();
  std::printf("open %d %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height(), composited ? 1 : 0);
  const CockpitPickerModel& model = picker.model();
  for (qsizetype i = 0; i < model.entries.size() && i < model.frames.size(); ++i) {
    const QRect card = model.frames[i].translated(panel->mapToGlobal(QPoint(0, 0))).toRect();
    std::printf("entry %d %s %d %d %d %d\n", model.entries[i].number, qPrintable(model.entries[i].id), card.x(), card.y(),
                card.width(), card.height());
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption cardsOption(QStringLiteral("cards"), QStringLiteral("shells"), QStringLiteral("N"), QStringLiteral("3"));
  const QCommandLineOption replayOption(QStringLiteral("hand-replay"), QStringLiteral("recording"), QStringLiteral("FILE"));
  parser.addOptions({cardsOption, replayOption});
  parser.addHelpOption();
  parser.process(app);
  const int cards = std::clamp(parser.value(cardsOption).toInt(), 0, 200);
  std::optional<QByteArray> recording;
  if (parser.isSet(replayOption)) {
    recording = ReplayHandPoseDetector::readRecording(parser.value(replayOption));
    if (!recording) {
      std::fprintf(stderr, "cockpit-picker: cannot read the hand recording %s\n", qPrintable(parser.value(replayOption)));
      return 1;
    }
  }

  QTemporaryDir folders;
  CockpitStore store;
  int made = 0;
  store.pickFolder = [&](const QString&) -> std::optional<QString> {
    const QString folder = folders.path() + QStringLiteral("/shell-%1").arg(++made);
    QDir().mkpath(folder);
    return folder;
  };
  for (int i = 0; i < cards; ++i) store.newShell();

  CockpitPickerController picker;
  picker.storeProvider = [&store] { return &store; };
  picker.composited = [] { return CompositorWatch::shared().isActive(); };
  picker.captureStill = [](std::function<void(std::optional<QImage>)> done) { CaptureService::captureScreen({}, std::move(done)); };
  const std::shared_ptr<const MonotonicClock> clock = systemMonotonicClock();
  picker.clock = [clock] { return clockSeconds(*clock); };

  HandEngine hands(recording ? HandEngineBackend::replay(*recording) : HandEngineBackend::standard());
  WaveDetector wave;
  QTimer feed;
  if (recording) {
    hands.start(false);
    QObject::connect(&feed, &QTimer::timeout, [&] {
      const double now = clockSeconds(*clock);
      const GestureKind raw = hands.rawGesture();
      picker.update(raw == GestureKind::ok || raw == GestureKind::circleO, raw == GestureKind::circleO,
                    RuntimeCoordinator::pickerAim(hands.handPosition()), wave.update(hands.handPosition(), raw, now), now);
    });
    feed.start(RuntimeCoordinator::tickMs);
  }

  int status = 0;
  auto finish = [&](const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    store.terminateAll();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  };
  // The shells need a moment to run; then the picker opens.
  QTimer::singleShot(1500, [&] {
    picker.present(QStringLiteral("Send to…"), recording.has_value(),
                   [&](SendDestination destination) {
                     if (const QUuid* card = destination.sessionCard())
                       finish(QStringLiteral("pick session ") + card->toString(QUuid::WithoutBraces));
                     else if (const QString* group = destination.groupId())
                       finish(QStringLiteral("pick group ") + *group);
                   },
                   [&] {
                     status = 1;
                     finish(QStringLiteral("cancel"));
                   });
    if (picker.isOpen()) printLayout(picker, picker.composited());
  });
  const int code = app.exec();
  return code ? code : status;
}
