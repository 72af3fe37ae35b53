// prompt-preview: listens on ~/.ambrel/hook.sock and shows each permission request on the floating
// decision prompt, as the app does. Options:
//   --toast STYLE:SECONDS:TEXT   queue a toast (STYLE info, success, error or danger); repeatable
//   --action-toast TEXT          a toast whose click prints "toast action" on standard output
//   --secret VALUE               a vault value the redactor masks in toasts
//   --tray-panel                 a popup like the tray's menu panel open at the top right first,
//                                the toasts queued once it is up
//   --typing-window              a window of this app titled "typingwindow" with two text fields,
//                                the second focused; each change prints "typed NAME TEXT"
//   --hand-replay FILE           gestures on, the hand engine on generated frames answered from a
//                                recording of hands (JSON Lines, as streams/*.jsonl)
// It prints "listening" once the hook server answers, and one line per answer it sends.
// The real decision key interceptor takes keys from every application on an X desktop. Where there
// is none, key lines on standard input reach the runtime coordinator as the interceptor would hand
// them over: "key escape", "key return", "digit down N", "digit up N"; it prints "key used" or
// "key passed" for each.
#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

#include "actuation/decision_key_interceptor.h"
#include "catalog/session_title.h"
#include "gestures/clock_seconds.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "gestures/replay_hand_pose_detector.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "platform/x11/x11_key_input_layer.h"
#include "interaction/standalone_runtime_parts.h"
#include "interaction/digit_release_rule.h"
#include "kit/toaster.h"
#include "decisions/policy.h"
#include "vault/env_redactor.h"
#include "decisions/app_state.h"
#include "screen/loupe_model.h"
#include "interaction/runtime_coordinator.h"
#include "voice/speech_recognizer.h"
#include "shell/app_hooks.h"

namespace {

void say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

Toaster::Style styleFrom(const QString& name) {
  if (name == QLatin1String("success")) return Toaster::Style::success;
  if (name == QLatin1String("error")) return Toaster::Style::error;
  if (name == QLatin1String("danger")) return Toaster::Style::danger;
  return Toaster::Style::info;
}

// One line of the key channel; false when it names no key.
bool offerKey(RuntimeCoordinator& runtime, const QString& line, bool* used) {
  const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() == 2 && words[0] == QLatin1String("key")) {
    if (words[1] == QLatin1String("escape")) *used = runtime.handleDecisionKey(DecisionKey::escape());
    else if (words[1] == QLatin1String("return")) *used = runtime.handleDecisionKey(DecisionKey::returnKey());
    else return false;
    return true;
  }
  if (words.size() == 3 && words[0] == QLatin1String("digit")) {
    bool ok = false;
    const int digit = words[2].toInt(&ok);
    if (!ok) return false;
    if (words[1] == QLatin1String("down")) *used = runtime.beginDigitPress(digit) == DigitPressOutcome::consume;
    else if (words[1] == QLatin1String("up")) {
      // A scripted release is held for as long as the script waited since its press.
      const double heldFor = runtime.keyHoldStartedAt() ? runtime.now() - *runtime.keyHoldStartedAt() : 0;
      *used = !digitReleaseRule(runtime, digit, heldFor);
    }
    else return false;
    return true;
  }
  return false;
}

// A window of the app that holds the keyboard, as a cockpit card does: two fields, the second
// focused, each reporting its text.
QWidget* makeTypingWindow() {
  auto* window = new QWidget;
  window->setWindowTitle(QStringLiteral("typingwindow"));
  auto* layout = new QVBoxLayout(window);
  for (const char* name : {"first", "second"}) {
    auto* field = new QLineEdit(window);
    field->setObjectName(QString::fromLatin1(name));
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [field](const QString& text) { say(QStringLiteral("typed %1 %2").arg(field->objectName(), text)); });
    layout->addWidget(field);
  }
  window->resize(360, 120);
  window->move(40, 220);
  window->findChild<QLineEdit*>(QStringLiteral("second"))->setFocus();
  window->show();
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QApplication::setQuitOnLastWindowClosed(false);

  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption toastOption(QStringLiteral("toast"), QStringLiteral("STYLE:SECONDS:TEXT"), QStringLiteral("toast"));
  const QCommandLineOption actionOption(QStringLiteral("action-toast"), QStringLiteral("TEXT"), QStringLiteral("text"));
  const QCommandLineOption secretOption(QStringLiteral("secret"), QStringLiteral("VALUE"), QStringLiteral("value"));
  const QCommandLineOption handReplayOption(QStringLiteral("hand-replay"), QStringLiteral("recording"), QStringLiteral("FILE"));
  const QCommandLineOption trayPanelOption(QStringLiteral("tray-panel"), QStringLiteral("a tray panel"));
  const QCommandLineOption typingOption(QStringLiteral("typing-window"), QStringLiteral("a window to type in"));
  parser.addOptions({toastOption, actionOption, secretOption, handReplayOption, trayPanelOption, typingOption});
  parser.process(app);
  std::optional<QByteArray> handRecording;
  if (parser.isSet(handReplayOption)) {
    handRecording = ReplayHandPoseDetector::readRecording(parser.value(handReplayOption));
    if (!handRecording) {
      std::fprintf(stderr, "prompt-preview: cannot read the hand recording %s\n", qPrintable(parser.value(handReplayOption)));
      return 2;
    }
  }

  if (parser.isSet(secretOption)) EnvRedactor::updateSecrets(parser.values(secretOption));

  AppState appState(&SessionTitle::ofRequest);
  HandEngine handEngine(handRecording ? HandEngineBackend::replay(*handRecording) : HandEngineBackend::standard());
  GestureController gestures;
  SpeechRecognizer speech;
  LoupeModel loupe;
  PromptOverlayController prompt;
  // The risky-command policy from the app's settings, as the decision paths ask it.
  Policy policy;
  const DenylistCheck denylist = [&policy](const QString& summary) { return policy.blockedPattern(summary); };
  StandaloneRuntimeParts parts;
  std::unique_ptr<RuntimeCoordinator> made = parts.make(&appState, &handEngine, &gestures, &speech, denylist, &loupe, &prompt);
  RuntimeCoordinator& runtime = *made;
  // The decision keys from every application, wired as the app wires them.
  X11KeyInputLayer x11Keys;
  DecisionKeyInterceptor decisionKeys(&x11Keys, [clock = systemMonotonicClock()] { return clockSeconds(*clock); });
  decisionKeys.onKey = [&](DecisionKey key) { return runtime.handleDecisionKey(key); };
  decisionKeys.onDigitDown = [&](int digit) { return runtime.beginDigitPress(digit); };
  decisionKeys.onDigitUp = [&](int digit, double heldFor) { return digitReleaseRule(runtime, digit, heldFor); };
  decisionKeys.onCockpitShortcut = [] { say(QStringLiteral("cockpit shortcut")); };
  decisionKeys.wantedKeys = [&] { return runtime.wantedDecisionKeys(); };
  runtime.onTicked = [&] { decisionKeys.refreshGrabs(); };
  decisionKeys.start();
  QObject::connect(&appState, &AppState::lastResolvedChanged, [&] { say(QStringLiteral("answered ") + appState.lastResolved()); });
  if (handRecording) {
    // A pending request starts the (generated) camera, as in the app with gesture shortcuts on.
    runtime.shortcutsEnabled = [] { return true; };
    QObject::connect(&handEngine, &HandEngine::runningChanged,
                     [](bool on) { say(on ? QStringLiteral("camera on") : QStringLiteral("camera off")); });
    QObject::connect(&handEngine, &HandEngine::lastGestureChanged,
                     [](GestureKind kind) { say(QStringLiteral("gesture ") + GestureKinds::rawValue(kind)); });
  }
  std::unique_ptr<QWidget> typingWindow(parser.isSet(typingOption) ? makeTypingWindow() : nullptr);
  runtime.start();
  say(QStringLiteral("listening ") + appState.serverStatus());

  QByteArray keyInput;
  QSocketNotifier keys(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&keys, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      keys.setEnabled(false);
      return;
    }
    keyInput.append(buffer, n);
    for (qsizetype end; (end = keyInput.indexOf('\n')) >= 0;) {
      const QString line = QString::fromUtf8(keyInput.left(end)).trimmed();
      keyInput.remove(0, end + 1);
      bool used = false;
      if (offerKey(runtime, line, &used)) say(used ? QStringLiteral("key used") : QStringLiteral("key passed"));
    }
  });

  QObject::connect(&Toaster::shared(), &Toaster::presented, [](const QString& m) { say(QStringLiteral("toast shown ") + m); });
  QObject::connect(&Toaster::shared(), &Toaster::dismissed, [](const QString& m) { say(QStringLiteral("toast gone ") + m); });
  const auto queueToasts = [&parser, toastOption, actionOption] {
    for (const QString& spec : parser.values(toastOption)) {
      const QStringList parts = spec.split(QLatin1Char(':'));
      if (parts.size() < 3) continue;
      Toaster::shared().show(parts.mid(2).join(QLatin1Char(':')), styleFrom(parts[0]), parts[1].toDouble());
    }
    for (const QString& text : parser.values(actionOption))
      Toaster::shared().show(text, Toaster::Style::success, 30, [] { say(QStringLiteral("toast action")); });
  };
  std::unique_ptr<QWidget> trayPanel;
  if (parser.isSet(trayPanelOption)) {
    // Made as the tray's menu panel is: a frameless popup, here a plain dark block.
    trayPanel = std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    trayPanel->setWindowTitle(QStringLiteral("Tray Panel"));
    QPalette dark = trayPanel->palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    trayPanel->setPalette(dark);
    trayPanel->setAutoFillBackground(true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    trayPanel->setGeometry(screen.right() + 1 - 420, 0, 420, 320);
    trayPanel->show();
    say(QStringLiteral("tray panel shown"));
    QTimer::singleShot(1000, &app, queueToasts);
  } else {
    queueToasts();
  }
  return app.exec();
}
