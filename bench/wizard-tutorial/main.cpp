// Times the onboarding windows offscreen, each against its reference in the same run:
//   1. the wizard's first show until its first paint, over a fresh controller each round, against
//      an empty 560 × 604 window's first paint (targets: under 150 ms, within 4×);
//   2. a language switch on the shown wizard until its repaint (target: under 30 ms);
//   3. the tutorial's first show until its first paint in a fresh process, so the colour emoji
//      font loads cold, against the same window in a process whose fonts leave the emoji out
//      (target: under 250 ms).
//   bench_wizard_tutorial [rounds]     ($HOME is a temporary folder, given by run.sh)
//   bench_wizard_tutorial --tutorial-once   (one cold show; prints its milliseconds)
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "bridge/launch/channel_manager.h"
#include "decisions/hook_connector.h"
#include "kit/localization_manager.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/tutorial_window_controller.h"
#include "settings/view/onboarding/wizard_window.h"
#include "settings/view/onboarding/wizard_window_controller.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

QString ms(double value) { return QString::number(value, 'f', 1) + " ms"; }

// Every permission answers at once, as granted.
class GrantedSources : public PermissionSources {
 public:
  Status status(Permission) override { return Status::authorized; }
  bool accessibilityTrusted() override { return true; }
  bool screenCaptureAllowed() override { return true; }
  void notificationStatus(QObject*, std::function<void(Status)> done) override { done(Status::authorized); }
  void request(Permission, QObject*, std::function<void()> done) override { done(); }
  std::optional<QString> openSettings(Permission) override { return std::nullopt; }
  std::optional<QString> missing(Permission) override { return std::nullopt; }
};

// Notes the first paint of any widget inside one window.
class PaintWatch : public QObject {
 public:
  QWidget* window = nullptr;
  bool painted = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window)
      painted = true;
    return false;
  }
};

// Runs `show`, which returns the window it showed, until that window's first paint; -1 when none
// came within five seconds.
template <typename Show>
double untilFirstPaint(Show show) {
  PaintWatch watch;
  qApp->installEventFilter(&watch);
  QElapsedTimer timer;
  timer.start();
  watch.window = show();
  while (!watch.painted && timer.elapsed() < 5000) QCoreApplication::processEvents();
  const double elapsed = timer.nsecsElapsed() / 1e6;
  qApp->removeEventFilter(&watch);
  return watch.painted ? elapsed : -1;
}

struct WizardRig {
  QTemporaryDir dir;
  std::unique_ptr<PermissionsCenter> center = std::make_unique<PermissionsCenter>(std::make_shared<GrantedSources>());
  std::unique_ptr<ChannelManager> channel;
  HookConnector connector{QStringLiteral("/nonexistent")};
  UILanguage language = UILanguage::english;
  bool analytics = false;

  WizardRig() {
    ChannelManager::Seams seams;
    seams.helperPath = dir.filePath(QStringLiteral("ferrule"));
    seams.cliFolders = {dir.filePath(QStringLiteral("bin"))};
    channel = std::make_unique<ChannelManager>(seams);
  }
  WizardWindowController::Parts parts() {
    WizardWindowController::Parts parts;
    parts.steps.center = center.get();
    parts.steps.channel = channel.get();
    parts.steps.connector = &connector;
    parts.steps.uiLanguage = {[this] { return language; }, [this](UILanguage chosen) { language = chosen; }};
    parts.steps.analyticsEnabled = {[this] { return analytics; }, [this](bool on) { analytics = on; }};
    parts.steps.openTutorial = [] {};
    parts.completeOnboarding = [] {};
    return parts;
  }
};

void benchWizardFirstPaint(WizardRig& rig, int rounds) {
  // Interleaved in pairs, so that a slower stretch of the machine weighs on both alike.
  std::vector<double> wizard, empty;
  for (int i = 0; i < rounds; ++i) {
    auto plain = std::make_unique<QWidget>();
    empty.push_back(untilFirstPaint([&] {
      plain->setFixedSize(560, 604);
      plain->show();
      return plain.get();
    }));
    WizardWindowController controller;
    wizard.push_back(untilFirstPaint([&]() -> QWidget* {
      controller.show(rig.parts());
      return controller.window();
    }));
  }
  const double ratio = median(wizard) / std::max(median(empty), 0.001);
  out() << "wizard first show to first paint: " << ms(median(wizard)) << " median over " << rounds
        << " windows (target < 150 ms); an empty 560 × 604 window " << ms(median(empty)) << ": "
        << QString::number(ratio, 'f', 2) << "× (target ≤ 4×)\n";
}

void benchLanguageSwitch(WizardRig& rig, int rounds) {
  WizardWindowController controller;
  untilFirstPaint([&]() -> QWidget* {
    controller.show(rig.parts());
    return controller.window();
  });
  std::vector<double> switches;
  for (int i = 0; i < rounds; ++i) {
    const UILanguage next = i % 2 == 0 ? UILanguage::portuguese : UILanguage::english;
    switches.push_back(untilFirstPaint([&]() -> QWidget* {
      LocalizationManager::shared().setCurrentLanguage(next);
      return controller.window();
    }));
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  out() << "language switch to repaint: " << ms(median(switches)) << " median over " << rounds
        << " switches, worst " << ms(*std::max_element(switches.begin(), switches.end()))
        << " (target < 30 ms)\n";
}

// One tutorial show in this process; prints its milliseconds.
int tutorialOnce() {
  TutorialWindowController controller;
  const double elapsed = untilFirstPaint([&] {
    controller.show();
    return controller.window();
  });
  out() << elapsed << "\n";
  return elapsed < 0 ? 1 : 0;
}

std::optional<double> tutorialInChild(const QProcessEnvironment& environment) {
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--tutorial-once")});
  if (!child.waitForFinished(30000) || child.exitCode() != 0) return std::nullopt;
  bool ok = false;
  const double elapsed = child.readAllStandardOutput().trimmed().toDouble(&ok);
  return ok ? std::optional<double>(elapsed) : std::nullopt;
}

void benchTutorialCold(int rounds) {
  const QProcessEnvironment withEmoji = QProcessEnvironment::systemEnvironment();
  QProcessEnvironment withoutEmoji = withEmoji;
  const QString noEmojiFonts = withEmoji.value(QStringLiteral("AMBREL_BENCH_NO_EMOJI_FONTS"));
  if (!noEmojiFonts.isEmpty()) withoutEmoji.insert(QStringLiteral("FONTCONFIG_FILE"), noEmojiFonts);
  std::vector<double> cold, bare;
  int failed = 0;
  for (int i = 0; i < rounds; ++i) {
    const auto with = tutorialInChild(withEmoji);
    const auto without = tutorialInChild(withoutEmoji);
    if (!with || !without) {
      ++failed;
      continue;
    }
    cold.push_back(*with);
    bare.push_back(*without);
  }
  out() << "tutorial cold first show to first paint: " << ms(median(cold)) << " median over " << cold.size()
        << " processes (target < 250 ms); without the emoji font " << ms(median(bare)) << ": "
        << QString::number(median(cold) / std::max(median(bare), 0.001), 'f', 2) << "×";
  if (noEmojiFonts.isEmpty()) out() << " (no emoji-free font set given: both runs had the emoji font)";
  if (failed > 0) out() << "; " << failed << " pairs gave no figure";
  out() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--tutorial-once") == 0) return tutorialOnce();
  const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 40;
  WizardRig rig;
  benchWizardFirstPaint(rig, rounds);
  benchLanguageSwitch(rig, rounds * 2);
  benchTutorialCold(std::max(5, rounds / 4));
  out().flush();
  return 0;
}
