#include "decisions/view/prompt_overlay_view.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPropertyAnimation>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QSettings>
#include <QTextEdit>

#include "decisions/dictation.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "support/hook_client.h"
#include "decisions/view/command_block.h"
#include "decisions/view/header_bar.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/option_row.h"
#include "decisions/view/perm_option.h"
#include "decisions/view/permission_card.h"
#include "decisions/view/permission_feedback_row.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "decisions/view/question_card.h"
#include "decisions/view/queue_strip.h"
#include "decisions/view/voice_row.h"
#include "kit/widgets/icon_button.h"
#include "kit/app_screen.h"
#include "decisions/app_state.h"
#include "kit/desktop_coordinates.h"
#include "kit/localization_manager.h"
#include "screen/loupe_model.h"
#include "interaction/runtime_coordinator.h"
#include "support/pawlet_asker.h"
#include "support/runtime_rig.h"
#include "voice/speech_recognizer.h"
#include "decisions/view/edit_preview_block.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::bashRequest;
using overlaytest::HookClient;

PermissionCard::State permissionState() {
  PermissionCard::State s;
  s.decision.id = QUuid::createUuid();
  s.decision.toolName = "Bash";
  s.decision.summary = "ls -la";
  s.decision.cwd = "/tmp/projects/demo";
  s.decision.receivedAt = QDateTime::currentDateTimeUtc();
  return s;
}

TEST(PermissionCardTest, GestureTable) {
  const std::vector<std::pair<GestureKind, std::optional<Decision>>> table = {
      {GestureKind::thumbsUp, Decision::allow},  {GestureKind::one, Decision::allow},
      {GestureKind::two, Decision::allowAlways}, {GestureKind::thumbsDown, Decision::deny},
      {GestureKind::three, Decision::deny},      {GestureKind::four, Decision::pass},
      {GestureKind::palm, std::nullopt},         {GestureKind::five, std::nullopt},
      {GestureKind::none, std::nullopt},         {GestureKind::shaka, std::nullopt}};
  for (const auto& [gesture, decision] : table)
    EXPECT_EQ(PermissionCard::decisionFor(gesture), decision) << int(gesture);
  ASSERT_EQ(permOptions().size(), 4);
  EXPECT_EQ(permOptions()[1].decision, Decision::allowAlways);
  EXPECT_EQ(permOptions()[3].tint, Theme::Colors::cancel);
  for (const auto& [cwd, shown] : std::vector<std::pair<QString, QString>>{
           {"/tmp/projects/demo/", "demo"}, {"/", "/"}, {"", ""}, {"/a/b", "b"}})
    EXPECT_EQ(PermissionCard::folderName(cwd), shown) << cwd.toStdString();
}

TEST(PermissionCardTest, AnEditShowsItsChangeUnderTheCommandAndACommandShowsNone) {
  PermissionCard card;
  PermissionCard::State s = permissionState();
  s.decision.toolName = "Edit";
  s.decision.summary = "app.py";
  s.decision.toolInput = QJsonObject{{"file_path", "/tmp/projects/demo/app.py"},
                                     {"old_string", "print('hi')"}, {"new_string", "print('hello')\nprint('bye')"}};
  card.setState(s);
  EXPECT_FALSE(card.editPreview()->isHidden());
  EXPECT_EQ(card.editPreview()->shownRows(),
            (QStringList{QStringLiteral("\u2212 print('hi')"), "+ print('hello')", "+ print('bye')"}));
  EXPECT_GE(card.editPreview()->sizeHint().height(), 3 * card.editPreview()->fontMetrics().lineSpacing());
  card.setState(permissionState());
  EXPECT_TRUE(card.editPreview()->isHidden());
}

TEST(PermissionCardTest, RowSpecs) {
  PermissionCard::State s = permissionState();
  s.decision.standingPermissionRule = "Bash(ls:*)";
  QList<RowSpec> rows = PermissionCard::rowSpecs(s);
  ASSERT_EQ(rows.size(), 4);
  EXPECT_TRUE(rows[1].subtitle.contains("Bash(ls:*)"));
  for (const RowSpec& r : rows) {
    EXPECT_TRUE(r.reachable);
    EXPECT_FALSE(r.highlighted);
    EXPECT_EQ(r.progress, 0);
    EXPECT_FALSE(r.selected);
  }
  // A denylist match blocks only the rows that let the command run.
  s.blockedPattern = "\\bsudo\\b";
  rows = PermissionCard::rowSpecs(s);
  EXPECT_FALSE(rows[0].reachable);
  EXPECT_FALSE(rows[1].reachable);
  EXPECT_EQ(rows[0].subtitle, localized("Blocked By Denylist"));
  EXPECT_TRUE(rows[2].reachable);
  EXPECT_TRUE(rows[3].reachable);
  EXPECT_FALSE(PermissionCard::rowAnswers(s, 1));
  EXPECT_TRUE(PermissionCard::rowAnswers(s, 3));
  s.blockedPattern.reset();

  // A held digit 2 at half: row 2 filled and highlighted; the border takes its tint.
  s.keyHoldOptionIndex = 1;
  s.keyHoldProgress = 0.5;
  rows = PermissionCard::rowSpecs(s);
  EXPECT_EQ(rows[1].progress, 0.5);
  EXPECT_TRUE(rows[1].highlighted);
  EXPECT_EQ(PermissionCard::permissionBorder(s), Theme::Colors::always());
  // A gesture hold on another row at the same time: both show; the border follows the gesture.
  s.holdingGesture = GestureKind::thumbsDown;
  s.holdProgress = 0.3;
  rows = PermissionCard::rowSpecs(s);
  EXPECT_EQ(rows[2].progress, 0.3);
  EXPECT_TRUE(rows[2].highlighted && rows[1].highlighted);
  EXPECT_EQ(PermissionCard::permissionBorder(s), Theme::Colors::deny());
  // Same row: the gesture's progress wins.
  s.holdingGesture = GestureKind::two;
  EXPECT_EQ(PermissionCard::rowSpecs(s)[1].progress, 0.3);

  // A recognised pose without a hold highlights its row and borders the card in cancel.
  s = permissionState();
  s.lastGesture = GestureKind::thumbsUp;
  rows = PermissionCard::rowSpecs(s);
  EXPECT_TRUE(rows[0].highlighted);
  EXPECT_EQ(PermissionCard::permissionBorder(s), Theme::Colors::cancel());
  s.lastGesture = GestureKind::palm;
  EXPECT_EQ(PermissionCard::permissionBorder(s), Theme::withOpacity(Theme::Colors::accent(), 0.7));
  // Hook gone: nothing reachable, deny border.
  s.hookConnected = false;
  for (const RowSpec& r : PermissionCard::rowSpecs(s)) EXPECT_FALSE(r.reachable);
  EXPECT_EQ(PermissionCard::permissionBorder(s), Theme::Colors::deny());
}

TEST(PermissionCardTest, PlainTextAndCommandHeight) {
  PermissionCard card;
  card.resize(728, 600);
  PermissionCard::State s = permissionState();
  s.decision.summary = "<b>rm</b> <i>x</i>";
  s.decision.toolName = "<font color=red>Bash</font>";
  s.decision.detail = "";
  card.setState(s);
  card.show();
  EXPECT_EQ(card.commandBlock()->textView()->toPlainText(), "<b>rm</b> <i>x</i>");
  EXPECT_TRUE(card.commandBlock()->textView()->isReadOnly());
  EXPECT_EQ(card.toolLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(card.toolLabel()->text(), "<font color=red>Bash</font>");
  EXPECT_TRUE(card.detailLabel()->isHidden());
  EXPECT_TRUE(card.denylistWarning()->isHidden());

  s.decision.summary = "one\ntwo\nthree";
  card.setState(s);
  QCoreApplication::processEvents();
  EXPECT_FALSE(card.commandBlock()->scrolls());
  const int threeLines = card.commandBlock()->heightForWidth(728);
  s.decision.summary = "1\n2\n3\n4\n5";
  card.setState(s);
  QCoreApplication::processEvents();
  EXPECT_TRUE(card.commandBlock()->scrolls());
  EXPECT_EQ(card.commandBlock()->heightForWidth(728), CommandBlock::commandMaxHeight() + 16);
  EXPECT_GT(card.commandBlock()->heightForWidth(728), threeLines);
  EXPECT_EQ(card.commandBlock()->textView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(PromptPlacementTest, FramesOnKnownScreens) {
  using Frames = PromptOverlayController::ScreenFrames;
  // A 1440 × 900 screen whose top 24 points are a panel strip.
  const QList<Frames> one = {{QRectF(0, 0, 1440, 900), QRectF(0, 24, 1440, 876)}};
  // Default: 24 above the bottom centre of the visible frame.
  QRectF f = PromptOverlayController::placedFrame({760, 300}, std::nullopt, one, 0);
  EXPECT_EQ(f, QRectF(720 - 380, 900 - 24 - 300, 760, 300));
  // Growing keeps the bottom edge on the anchor.
  EXPECT_EQ(PromptOverlayController::placedFrame({760, 420}, std::nullopt, one, 0).bottom(), f.bottom());
  // Wider than the visible frame minus 32: narrowed; near the right edge: 16 from it.
  f = PromptOverlayController::placedFrame({2000, 300}, std::nullopt, one, 0);
  EXPECT_EQ(f.width(), 1440 - 32);
  EXPECT_EQ(f.left(), 16);
  f = PromptOverlayController::placedFrame({760, 300}, QPointF(1430, 500), one, 0);
  EXPECT_EQ(f.right(), 1440 - 16);
  // Taller than the room: the bottom margin wins.
  f = PromptOverlayController::placedFrame({760, 2000}, std::nullopt, one, 0);
  EXPECT_EQ(f.bottom(), 900 - 16);
  // Above the top margin: moved down.
  f = PromptOverlayController::placedFrame({760, 300}, QPointF(720, 100), one, 0);
  EXPECT_EQ(f.top(), 24 + 16);
  // An anchor on a display that is gone: the overlay screen's margins bring the panel back.
  f = PromptOverlayController::placedFrame({760, 300}, QPointF(5000, 5000), one, 0);
  EXPECT_EQ(f, QRectF(1440 - 16 - 760, 900 - 16 - 300, 760, 300));
  // A frame off every visible frame is centred at the bottom of the overlay screen.
  EXPECT_EQ(PromptOverlayController::clampedToVisibleScreen(QRectF(5000, 5000, 760, 300), one, 0),
            QRectF(720 - 380, 900 - 24 - 300, 760, 300));
  EXPECT_EQ(PromptOverlayController::clampedToVisibleScreen(QRectF(100, 100, 760, 300), one, 0),
            QRectF(100, 100, 760, 300));
  // No screens at all: on the anchor, unclamped.
  f = PromptOverlayController::placedFrame({760, 300}, QPointF(-100, 50), {}, std::nullopt);
  EXPECT_EQ(f, QRectF(-480, -250, 760, 300));
  // Two screens: the anchor's own screen decides the clamps.
  const QList<Frames> two = {one[0], {QRectF(1440, 0, 1000, 800), QRectF(1440, 0, 1000, 800)}};
  f = PromptOverlayController::placedFrame({760, 300}, QPointF(2400, 700), two, 0);
  EXPECT_EQ(f.right(), 2440 - 16);

  EXPECT_EQ(PromptOverlayController::anchorText({612, 47.5}), "612.0,47.5");
  EXPECT_EQ(PromptOverlayController::anchorText({0.1, -3}), "0.1,-3.0");
  EXPECT_EQ(AppScreen::parseAnchor(PromptOverlayController::anchorText({612.25, 47.125})), QPointF(612.25, 47.125));

  EXPECT_EQ(PromptOverlayView::maxHeight(1200), 1000);
  EXPECT_EQ(PromptOverlayView::maxHeight(700), 600);
  EXPECT_EQ(PromptOverlayView::maxHeight(std::nullopt), 760);
}

// The app's state, the prompt and the runtime, with the real hook server in the test's HOME.
class PromptFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }))
        << app->serverStatus().toStdString();
    runtime = rig.make(app.get(), &hands, &gestures, &speech, denylist, &loupe, &prompt);
    runtime->start();
  }
  void TearDown() override {
    runtime.reset();
    prompt.hide();
  }

  std::unique_ptr<HookClient> request(const QString& command) {
    const qsizetype before = app->pending().size();
    auto client = std::make_unique<HookClient>(bashRequest(command));
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().size() == before + 1; }));
    return client;
  }
  bool visible() { return prompt.panel() && prompt.panel()->isVisible(); }
  // The panel stands where its layout puts it: no slide-in runs, and a settle check would move
  // nothing (the frame is the one a relayout computes now).
  bool settled() {
    for (const auto* animation : prompt.panel()->findChildren<QPropertyAnimation*>())
      if (animation->state() == QAbstractAnimation::Running) return false;
    std::optional<QPointF> anchor;
    if (const auto stored = AppScreen::promptAnchor()) anchor = DesktopCoordinates::toQt(*stored);
    std::optional<qsizetype> current;
    const auto screens = AppScreen::allFrames(&current);
    const QSizeF fitting(prompt.view()->fittingSize());
    return prompt.panel()->geometry() == PromptOverlayController::placedFrame(fitting, anchor, screens, current).toRect();
  }
  PermissionCard* card() { return prompt.view()->permissionCard(); }
  static void clickNow(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  // A click once the prompt takes presses.
  void click(QWidget* w) {
    EXPECT_TRUE(testenv::waitUntil([&] { return prompt.view()->isArmed(); }));
    clickNow(w);
  }

  HandEngine hands;
  GestureController gestures;
  SpeechRecognizer speech;
  LoupeModel loupe;
  DenylistCheck denylist = [](const QString& s) -> std::optional<QString> {
    if (s.contains("sudo")) return QString("\\bsudo\\b");
    return std::nullopt;
  };
  PromptOverlayController prompt;
  std::unique_ptr<AppState> app;
  runtimetest::RuntimeRig rig;
  std::unique_ptr<RuntimeCoordinator> runtime;
};

TEST(PromptPlacementTest, AMovedFrameIsKeptInsideTheWorkAreaOfItsScreen) {
  using Frames = PromptOverlayController::ScreenFrames;
  // Two screens side by side, each with a 24-point panel strip at the top.
  const QList<Frames> two = {{QRectF(0, 0, 1440, 900), QRectF(0, 24, 1440, 876)},
                             {QRectF(1440, 0, 1280, 1024), QRectF(1440, 24, 1280, 1000)}};
  struct Case {
    const char* what;
    QRectF moved;
    QRectF kept;
  };
  const Case cases[] = {
      {"inside: unchanged", QRectF(100, 100, 760, 300), QRectF(100, 100, 760, 300)},
      {"past the left edge", QRectF(-100, 300, 760, 300), QRectF(0, 300, 760, 300)},
      {"bottom below the screen", QRectF(200, 800, 760, 300), QRectF(200, 600, 760, 300)},
      {"under the panel strip", QRectF(200, 0, 760, 300), QRectF(200, 24, 760, 300)},
      {"mostly on the second screen", QRectF(1400, 900, 760, 300), QRectF(1440, 724, 760, 300)},
      {"off every screen: the current one", QRectF(5000, 5000, 760, 300), QRectF(680, 600, 760, 300)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PromptOverlayController::insideWorkArea(c.moved, two, 0), c.kept) << c.what;
}

TEST_F(PromptFixture, OnlyABackgroundDragPastTheDragDistanceMovesThePrompt) {
  auto held = request("echo drag");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible() && prompt.view()->isArmed(); }));
  PromptOverlayView* view = prompt.view();
  int moves = 0;
  view->onBackgroundDragged = [&moves] { ++moves; };
  const QPointF local(6, 6);
  const QPointF at(500, 400);
  const int distance = QApplication::startDragDistance();
  const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  // A click in place, then one whose pointer wandered less than the drag distance: no move.
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at, Qt::NoButton);
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPointF(distance - 1, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPointF(distance - 1, 0), Qt::NoButton);
  // A pointer that jumped between presses: only the press event's own position counts.
  send(QEvent::MouseMove, at + QPointF(300, 200), Qt::NoButton);
  send(QEvent::MouseButtonPress, at + QPointF(300, 200), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPointF(300, 200), Qt::NoButton);
  EXPECT_EQ(moves, 0);
  // Dragged past the distance: one move, however far the drag goes on.
  send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  send(QEvent::MouseMove, at + QPointF(distance, 0), Qt::LeftButton);
  send(QEvent::MouseMove, at + QPointF(4 * distance, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, at + QPointF(4 * distance, 0), Qt::NoButton);
  EXPECT_EQ(moves, 1);
  EXPECT_TRUE(held->received().isEmpty()) << "no press on the background answers";
}

TEST_F(PromptFixture, RowsAnswerThroughTheSocket) {
  struct Case {
    int row;
    QString decision;
  };
  for (const Case& c : {Case{1, "allow"}, Case{2, "allow_always"}, Case{3, "deny"}, Case{4, "pass"}}) {
    auto client = request("ls -la");
    ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
    const QString rule = app->pending().first().standingPermissionRule.value_or("");
    click(card()->rows()[c.row - 1]);
    ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); })) << c.row;
    const QJsonObject reply = client->reply();
    EXPECT_EQ(reply["decision"].toString(), c.decision);
    if (c.row == 2) {
      EXPECT_FALSE(rule.isEmpty());
      EXPECT_EQ(reply["permission_rule"].toString(), rule);
    } else {
      EXPECT_FALSE(reply.contains("permission_rule"));
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
  }
}

// Each step that disarms the prompt runs without the event loop in between, so that a loaded
// machine cannot arm it before the test's presses.
TEST_F(PromptFixture, PointerPressesWaitUntilThePromptIsArmed) {
  auto a = request("echo a");
  auto b = request("echo b");
  auto c = request("echo c");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible() && prompt.view()->isArmed(); }));
  QWidget* cards = card()->parentWidget();
  EXPECT_EQ(cards->graphicsEffect(), nullptr);

  // A new front decision: presses are dropped and the cards drawn faded; keys still answer.
  app->resolve(app->pending().first(), Decision::deny);
  ASSERT_FALSE(prompt.view()->isArmed());
  EXPECT_NE(cards->graphicsEffect(), nullptr);
  clickNow(card()->rows()[0]);
  clickNow(card()->header()->findChildren<IconButton*>().last());  // the close button
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::escape()));
  ASSERT_TRUE(testenv::waitUntil([&] { return b->closed(); }));
  EXPECT_EQ(b->reply()["decision"].toString(), "pass");

  // A press before arming and its release after it do not count.
  ASSERT_EQ(app->pending().size(), 1);
  ASSERT_FALSE(prompt.view()->isArmed());
  OptionRow* deny = card()->rows()[2];
  QTest::mousePress(deny, Qt::LeftButton, {}, deny->rect().center());
  ASSERT_TRUE(testenv::waitUntil([&] { return prompt.view()->isArmed(); }));
  QTest::mouseRelease(deny, Qt::LeftButton, {}, deny->rect().center());
  EXPECT_EQ(cards->graphicsEffect(), nullptr);
  QTest::qWait(200);
  EXPECT_TRUE(c->received().isEmpty());
  EXPECT_TRUE(visible());

  // Shown again, it waits again; armed, a click answers.
  prompt.panel()->hide();
  prompt.panel()->show();
  EXPECT_FALSE(prompt.view()->isArmed());
  clickNow(card()->rows()[2]);
  click(card()->rows()[0]);
  ASSERT_TRUE(testenv::waitUntil([&] { return c->closed(); }));
  EXPECT_EQ(c->reply()["decision"].toString(), "allow");
}

// A long rule (the whole command, kept for Always allow) takes one line, cut in the middle, with
// the whole rule in the row's tooltip: the row is as tall as for a short rule and the panel needs
// no scroll bar.
TEST_F(PromptFixture, ALongRuleLineTakesOneLineWithItsTooltip) {
  const QString unbroken = "./scripts/" + QString(260, 'x') + ".sh";
  QString spaced;
  for (int i = 0; i < 40; ++i) spaced += QString("--flag-%1=value ").arg(i);
  int shortHeight = 0;
  for (const QString& command : {QString("ls"), unbroken, "make " + spaced.trimmed()}) {
    SCOPED_TRACE(command.toStdString());
    auto client = request(command);
    ASSERT_TRUE(testenv::waitUntil([&] { return visible() && prompt.view()->isArmed(); }));
    OptionRow* always = card()->rows()[1];
    const int height = always->heightForWidth(PromptOverlayView::cardWidth - 32);
    if (shortHeight == 0) shortHeight = height;
    EXPECT_EQ(height, shortHeight);
    EXPECT_EQ(always->toolTip(), localizedFormat("Rule Prefix", {"Bash(" + command + ")"}));
    auto* scroll = prompt.view()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // The panel settles its height after it shows: the scroll bar may not stay once it has.
    EXPECT_TRUE(testenv::waitUntil([&] { return !scroll->verticalScrollBar()->isVisible(); }, std::chrono::seconds(10)));
    click(card()->rows()[2]);
    ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
    ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
  }
}

TEST_F(PromptFixture, DenylistDimsAllowRowsAndFeedbackDenies) {
  auto client = request("sudo ls");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
  EXPECT_FALSE(card()->denylistWarning()->isHidden());
  EXPECT_EQ(prompt.view()->borderColor(), Theme::Colors::deny());
  click(card()->rows()[0]);
  click(card()->rows()[1]);
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::digitKey(7)));
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::digitKey(1)));  // used, nothing sent
  QTest::qWait(200);
  EXPECT_TRUE(client->received().isEmpty());
  EXPECT_EQ(app->pending().size(), 1);

  PermissionFeedbackRow* feedback = card()->feedbackRow();
  feedback->field()->setText("   ");
  EXPECT_FALSE(feedback->submitButton()->isEnabled());
  QTest::keyClick(feedback->field(), Qt::Key_Return);
  EXPECT_EQ(app->pending().size(), 1);
  feedback->field()->setText("  fix it \n");
  EXPECT_TRUE(feedback->submitButton()->isEnabled());
  click(feedback->submitButton());
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "deny");
  EXPECT_EQ(client->reply()["message"].toString(), "fix it");
  EXPECT_TRUE(feedback->field()->text().isEmpty());
  EXPECT_TRUE(prompt.view()->permFeedback().isEmpty());
}

TEST_F(PromptFixture, GoneHookShowsBannerAndLeavesAfterGrace) {
  auto client = request("make test");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
  client->hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }));
  EXPECT_FALSE(prompt.view()->hookConnected());
  EXPECT_TRUE(card()->header()->shownTexts().contains(localized("Hook Disconnected Banner")));
  for (OptionRow* row : card()->rows()) EXPECT_FALSE(row->spec().reachable);
  EXPECT_FALSE(card()->feedbackRow()->submitButton()->isEnabled());
  const QString before = app->lastResolved();
  click(card()->rows()[0]);  // a late click writes nothing
  EXPECT_EQ(app->lastResolved(), before);
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::escape()));
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }, 6s));
  ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
}

TEST_F(PromptFixture, QueueHeaderAndBottomEdge) {
  std::vector<std::unique_ptr<HookClient>> clients;
  clients.push_back(request("echo one"));
  ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
  EXPECT_TRUE(prompt.view()->queueStrip()->isHidden());
  EXPECT_EQ(card()->header()->shownTexts().filter("+").size(), 0);
  clients.push_back(request("printf 'a\\nb\\nc\\nd\\ne\\nf'"));
  for (const char* c : {"echo three", "echo four", "echo five"}) clients.push_back(request(c));
  ASSERT_TRUE(testenv::waitUntil([&] { return prompt.view()->queueStrip()->rowCount() == 3; }));
  EXPECT_TRUE(card()->header()->shownTexts().contains("+4"));
  EXPECT_TRUE(prompt.view()->queueStrip()->titleText().endsWith("(4)"));
  EXPECT_EQ(prompt.view()->queueStrip()->moreText(), localizedFormat("More Queued", {"1"}));
  ASSERT_TRUE(testenv::waitUntil([&] { return settled(); }));
  const QRect first = prompt.panel()->geometry();

  // The next card has another height (a six-line command) and keeps the bottom edge.
  click(card()->rows()[0]);
  ASSERT_TRUE(testenv::waitUntil([&] { return clients[0]->closed(); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return prompt.panel()->geometry().height() != first.height(); }));
  EXPECT_EQ(prompt.panel()->geometry().bottom(), first.bottom());
  EXPECT_TRUE(prompt.view()->queueStrip()->moreText().isEmpty());
  EXPECT_FALSE(QSettings().contains(AppScreen::kPromptAnchorKey));  // layout stores nothing

  // A move of the same size is a drag: its bottom centre is stored.
  ASSERT_TRUE(testenv::waitUntil([&] { return settled(); }));
  const QRect now = prompt.panel()->geometry();
  prompt.panel()->move(now.topLeft() - QPoint(10, 50));
  const QPointF stored = *AppScreen::promptAnchor();
  EXPECT_EQ(DesktopCoordinates::toQt(stored), QPointF(now.x() - 10 + now.width() / 2.0, now.y() - 50 + now.height()));
  // A drag that leaves part of it off the screen's work area is undone that far, and the place it
  // is kept at is the one stored.
  const QRect area = prompt.panel()->screen()->availableGeometry();
  prompt.panel()->move(area.left() - 100, now.y() - 50);
  ASSERT_TRUE(testenv::waitUntil([&] { return prompt.panel()->geometry().left() == area.left(); }));
  const QRect kept = prompt.panel()->geometry();
  EXPECT_EQ(DesktopCoordinates::toQt(*AppScreen::promptAnchor()),
            QPointF(kept.x() + kept.width() / 2.0, kept.y() + kept.height()));
  // An anchor off every screen is brought back inside the overlay screen's margins.
  QSettings().setValue(AppScreen::kPromptAnchorKey, "-9000.0,-9000.0");
  prompt.relayout();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect back = prompt.panel()->geometry();
  EXPECT_EQ(back.left(), screen.left() + 16);
  EXPECT_EQ(back.bottom() + 1, screen.bottom() + 1 - 16);
  EXPECT_EQ(QSettings().value(AppScreen::kPromptAnchorKey).toString(), "-9000.0,-9000.0");
}

TEST_F(PromptFixture, DismissHidesUntilTheFrontChanges) {
  auto first = request("echo a");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
  card()->header()->onClose();
  ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
  EXPECT_EQ(app->pending().size(), 1);  // still pending for the other surfaces
  QTest::qWait(300);
  EXPECT_FALSE(visible());  // the same decision does not bring it back
  // A second decision brings the prompt back, with the first still in front.
  auto second = request("echo b");
  ASSERT_TRUE(testenv::waitUntil([&] { return visible(); }));
  EXPECT_EQ(app->pending().first().summary, "echo a");
  app->resolve(app->pending().first(), Decision::deny);
  ASSERT_TRUE(testenv::waitUntil([&] { return visible() && app->pending().size() == 1; }));
  // Return is the focused application's; Escape answers pass.
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::returnKey()));
  EXPECT_EQ(app->pending().size(), 1);
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::escape()));
  ASSERT_TRUE(testenv::waitUntil([&] { return second->closed(); }));
  EXPECT_EQ(second->reply()["decision"].toString(), "pass");
}

// A dictation the test drives by hand: no microphone and no recogniser behind it.
class ScriptedDictation : public Dictation {
 public:
  bool isListening() const override { return listening_; }
  const QString& transcript() const override { return transcript_; }
  void start() override {
    listening_ = true;
    transcript_.clear();
    Q_EMIT dictationChanged();
  }
  void stop() override {
    listening_ = false;
    Q_EMIT dictationChanged();
  }
  void hear(const QString& text) {
    transcript_ = text;
    Q_EMIT dictationChanged();
  }

 private:
  bool listening_ = false;
  QString transcript_;
};

TEST(PromptDictationTest, TheQuestionCardRedrawsOnEveryDictationChange) {
  AppState app;
  ASSERT_TRUE(testenv::waitUntil([&] { return app.serverStatus().startsWith("ouvindo"); }));
  HookClient client(overlaytest::questionRequest({{"Which database?", "Database", false, {"Postgres", "SQLite"}}}));
  ASSERT_TRUE(testenv::waitUntil([&] { return !app.pending().isEmpty(); }));
  GestureController gestures;
  ScriptedDictation dictation;
  PromptOverlayView view(&app, nullptr, &gestures, &dictation, nullptr, {}, {}, {});
  VoiceRow* voice = view.questionCard()->voiceRow();
  EXPECT_TRUE(voice->isHidden());
  dictation.start();
  EXPECT_FALSE(voice->isHidden());
  EXPECT_EQ(voice->shownText(), localized("Listening Speak"));
  dictation.hear("the small one");
  EXPECT_EQ(voice->shownText(), "the small one");
  dictation.stop();
  EXPECT_TRUE(voice->isHidden());
}

}  // namespace
