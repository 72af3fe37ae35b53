// Times the settings window's three costs, offscreen, each against its reference in the same run:
//   1. the permissions centre's refresh over the desktop's sources, against the six reads alone
//      (target: at most 1.2 times);
//   2. the window's first show until its first paint, over a fresh controller each round
//      (target: under 150 ms at the median);
//   3. one permission's change, from the refresh that finds it until its row is repainted, against
//      repainting that row alone (target: at most 2 times).
//   bench_settings [rounds]      ($HOME is a temporary folder, given by run.sh)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "decisions/hook_connector.h"
#include "decisions/policy.h"
#include "settings/permissions_center.h"
#include "settings/view/permission_row.h"
#include "settings/view/permission_section.h"
#include "settings/view/permissions_window_controller.h"
#include "shell/desktop_permission_sources.h"
#include "usage/usage_store.h"
#include "voice/speech_permission_probe.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Sources whose camera answer the bench flips; the rest answer at once.
class FlippingSources : public PermissionSources {
 public:
  Status camera = Status::notDetermined;
  Status status(Permission permission) override {
    return permission == Permission::camera ? camera : Status::authorized;
  }
  bool accessibilityTrusted() override { return false; }
  bool screenCaptureAllowed() override { return true; }
  void notificationStatus(QObject*, std::function<void(Status)> done) override { done(Status::authorized); }
  void request(Permission, QObject*, std::function<void()> done) override { done(); }
  std::optional<QString> openSettings(Permission) override { return std::nullopt; }
  std::optional<QString> missing(Permission) override { return std::nullopt; }
};

// Counts the paint events a widget receives.
class PaintWatch : public QObject {
 public:
  bool painted = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

SettingsBindings inertBindings() {
  SettingsBindings bindings;
  bindings.uiLanguage = {[] { return UILanguage::english; }, [](UILanguage) {}};
  bindings.launchAtLogin = {[] { return false; }, [](bool) {}};
  bindings.cockpitShortcut = {[] { return CockpitShortcut::doubleCommand; }, [](CockpitShortcut) {}};
  bindings.captureShortcut = {[] { return CaptureShortcut::option; }, [](CaptureShortcut) {}};
  bindings.analyticsEnabled = {[] { return false; }, [](bool) {}};
  bindings.overlayDisplayID = {[] { return std::uint32_t(0); }, [](std::uint32_t) {}};
  bindings.checkForUpdates = [] {};
  return bindings;
}

void benchRefresh(int rounds) {
  auto sources = std::make_shared<DesktopPermissionSources>(SpeechPermissionProbe::desktop(), [] { return QLocale(QLocale::English); });
  PermissionsCenter center(sources);
  QObject context;
  // Interleaved in pairs, so that a slower stretch of the machine weighs on both alike.
  std::vector<double> reads, refreshes;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    int answered = 0;
    for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech})
      answered += int(sources->status(permission));
    answered += sources->accessibilityTrusted() + sources->screenCaptureAllowed();
    sources->notificationStatus(&context, [&](PermissionSources::Status) { ++answered; });
    reads.push_back(timer.nsecsElapsed() / 1000.0);
    timer.restart();
    center.refresh();
    refreshes.push_back(timer.nsecsElapsed() / 1000.0);
    QCoreApplication::processEvents();
  }
  const double ratio = median(refreshes) / std::max(median(reads), 0.001);
  out() << "refresh: " << median(refreshes) << " µs median, the six reads " << median(reads)
        << " µs: " << QString::number(ratio, 'f', 2) << "× (target ≤ 1.2×)\n";
}

void benchFirstPaint(int rounds) {
  auto sources = std::make_shared<FlippingSources>();
  PermissionsCenter center(sources);
  HookConnector connector(QStringLiteral("/nonexistent"));
  Policy policy;
  UsageStore usage(UsageStore::Seams::inert());
  std::vector<double> times;
  for (int i = 0; i < std::max(5, rounds / 20); ++i) {
    PermissionsWindowController controller;
    PaintWatch watch;
    QElapsedTimer timer;
    timer.start();
    controller.show(center, connector, policy, &usage, inertBindings(), [](auto&&...) {});
    controller.view()->installEventFilter(&watch);
    controller.window()->installEventFilter(&watch);
    while (!watch.painted && timer.elapsed() < 5000) QCoreApplication::processEvents();
    times.push_back(timer.nsecsElapsed() / 1e6);
    controller.window()->close();
  }
  out() << "first show to first paint: " << QString::number(median(times), 'f', 1)
        << " ms median over " << times.size() << " windows (target < 150 ms)\n";
}

void benchRowChange(int rounds) {
  auto sources = std::make_shared<FlippingSources>();
  PermissionsCenter center(sources);
  PermissionSection section(center);
  section.resize(412, 900);
  section.show();
  QCoreApplication::processEvents();
  PermissionRow* camera = section.rows().first();
  std::vector<double> changes, repaints;
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer timer;
    timer.start();
    camera->repaint();
    repaints.push_back(timer.nsecsElapsed() / 1000.0);
    sources->camera = sources->camera == PermissionSources::Status::authorized ? PermissionSources::Status::denied
                                                                               : PermissionSources::Status::authorized;
    timer.restart();
    center.refresh();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    camera->repaint();
    changes.push_back(timer.nsecsElapsed() / 1000.0);
  }
  const double ratio = median(changes) / std::max(median(repaints), 0.001);
  out() << "one permission change: " << median(changes) << " µs median, the row's repaint " << median(repaints)
        << " µs: " << QString::number(ratio, 'f', 2) << "× (target ≤ 2×)\n";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(20, atoi(argv[1])) : 200;
  benchRefresh(rounds);
  benchFirstPaint(rounds);
  benchRowChange(rounds);
  out().flush();
  return 0;
}
