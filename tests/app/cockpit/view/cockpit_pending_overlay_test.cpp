// The pending-decision overlay answering real hook requests through the app state and its server.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "cockpit/view/cockpit_pending_overlay.h"
#include "decisions/app_state.h"
#include "kit/debug_log.h"
#include "support/hook_client.h"
#include "support/pawlet_asker.h"
#include "support/test_env.h"

using overlaytest::HookClient;

class CockpitPendingOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }))
        << app->serverStatus().toStdString();
  }
  std::unique_ptr<HookClient> ask(const QJsonObject& request) {
    const qsizetype before = app->pending().size();
    auto client = std::make_unique<HookClient>(request);
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().size() == before + 1; }));
    return client;
  }
  void show(bool compact = false) {
    ASSERT_FALSE(app->pending().isEmpty());
    overlay.present(app->pending().last(), app.get(), compact);
    overlay.resize(520, overlay.sizeHint().height());
  }
  QStringList labels() {
    QStringList texts;
    for (QPushButton* button : overlay.buttons()) texts.append(button->text());
    return texts;
  }
  QPushButton* button(const QString& text) {
    for (QPushButton* b : overlay.buttons())
      if (b->text() == text) return b;
    return nullptr;
  }
  QLabel* label(const char* name) { return overlay.findChild<QLabel*>(QLatin1String(name)); }
  static void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }

  std::unique_ptr<AppState> app;
  CockpitPendingOverlay overlay;
};

TEST_F(CockpitPendingOverlayTest, PermissionButtonsAnswerThroughTheAppStateAsTheCockpit) {
  struct Case {
    QString button;
    QString decision;
  };
  for (const Case& c : {Case{"Allow", "allow"}, Case{"Always", "allow_always"}, Case{"Deny", "deny"},
                        Case{"Answer in Claude", "pass"}}) {
    SCOPED_TRACE(c.button.toStdString());
    auto client = ask(overlaytest::bashRequest("make test"));
    show();
    ASSERT_TRUE(app->pending().last().standingPermissionRule.has_value());
    EXPECT_EQ(labels(), (QStringList{"Allow", "Always", "Deny", "Answer in Claude"}));
    const QString rule = *app->pending().last().standingPermissionRule;
    click(button(c.button));
    ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
    EXPECT_EQ(client->reply()["decision"].toString(), c.decision);
    EXPECT_EQ(client->reply()["permission_rule"].toString(), c.decision == "allow_always" ? rule : QString());
    EXPECT_TRUE(app->pending().isEmpty()) << "every other surface stops showing it";
  }
  const QByteArray log = testenv::readFile(DebugLog::logFile());
  EXPECT_EQ(log.count("hook_answer"), 4);
  EXPECT_EQ(log.count("by=\"cockpit\""), 4) << log.right(600).toStdString();
}

TEST_F(CockpitPendingOverlayTest, ANarrowCardPutsAnswerInClaudeUnderTheButtonsUncut) {
  auto client = ask(overlaytest::bashRequest("make test"));
  // Placed in a card as the grid places it: a child takes any width its card gives it.
  QWidget card;
  card.resize(800, 400);
  overlay.setParent(&card);
  show();
  card.show();
  overlay.show();
  // The width at which the four buttons, at their own sizes, no longer fit on one row.
  int row = 0;
  for (QPushButton* b : overlay.buttons()) row += b->sizeHint().width() + 4;
  const int narrow = row + 2 * 16 - 24;
  for (const int width : {row + 120, narrow, row + 120}) {
    SCOPED_TRACE(width);
    overlay.resize(width, overlay.sizeHint().height());
    overlay.resize(width, overlay.sizeHint().height());
    QApplication::processEvents();
    for (QPushButton* b : overlay.buttons()) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is cut";
      EXPECT_LE(b->mapTo(&overlay, QPoint(b->width(), 0)).x(), overlay.width()) << b->text().toStdString();
    }
    const bool sameRow = button("Answer in Claude")->y() == button("Allow")->y();
    EXPECT_EQ(sameRow, width != narrow);
  }
  overlay.setParent(nullptr);
}

TEST_F(CockpitPendingOverlayTest, AClickOnTheWaitingMarkAsksForThePrompt) {
  auto client = ask(overlaytest::bashRequest("ls"));
  show(true);
  int asked = 0;
  QObject::connect(app.get(), &AppState::promptRequested, [&] { ++asked; });
  QWidget* mark = overlay.findChild<QWidget*>("pendingMark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->toolTip().isEmpty());
  QLabel* tool = label("pendingTool");
  ASSERT_NE(tool, nullptr);
  QTest::mouseClick(tool, Qt::LeftButton, {}, tool->rect().center());  // the label passes it to the mark
  EXPECT_EQ(asked, 1);
  QTest::mousePress(mark, Qt::LeftButton, {}, mark->rect().center());
  QTest::mouseRelease(mark, Qt::LeftButton, {}, QPoint(-5, -5));  // released outside: no click
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(app->pending().size(), 1);  // asking answers nothing
}

TEST_F(CockpitPendingOverlayTest, CompactHidesTheSummaryAndAlways) {
  auto client = ask(overlaytest::bashRequest("make test"));
  show(true);
  EXPECT_EQ(labels(), (QStringList{"Allow", "Deny", "Answer in Claude"}));
  EXPECT_EQ(label("pendingSummary"), nullptr);
  EXPECT_NE(label("pendingTool"), nullptr);
  show(false);
  ASSERT_NE(label("pendingSummary"), nullptr);
  EXPECT_EQ(label("pendingSummary")->textFormat(), Qt::PlainText);
}

TEST_F(CockpitPendingOverlayTest, ARiskyCommandCannotBeAllowedFromTheGrid) {
  auto client = ask(overlaytest::bashRequest("sudo ls"));
  show();
  ASSERT_NE(button("Allow"), nullptr);
  EXPECT_FALSE(button("Allow")->isEnabled());
  EXPECT_FALSE(button("Always")->isEnabled());
  EXPECT_TRUE(button("Allow")->toolTip().contains("sudo")) << button("Allow")->toolTip().toStdString();
  EXPECT_TRUE(button("Deny")->isEnabled());
  EXPECT_TRUE(button("Answer in Claude")->isEnabled());
  click(button("Allow"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(client->closed());
  click(button("Deny"));
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["decision"].toString(), "deny");
}

TEST_F(CockpitPendingOverlayTest, ABrokenDenylistPatternIsSkippedAndTheNextStillApplies) {
  QSettings().setValue("policy.patterns", QStringList{"([unclosed", "\\bmake\\b"});
  auto client = ask(overlaytest::bashRequest("make test"));
  show();
  EXPECT_FALSE(button("Allow")->isEnabled());
}

TEST_F(CockpitPendingOverlayTest, AGoneHookLeavesOnlyAnswerInClaude) {
  auto client = ask(overlaytest::bashRequest("make test"));
  show();
  const PendingDecision decision = app->pending().last();
  client->hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return app->hookDisconnectedIDs().contains(decision.id); }));
  ASSERT_NE(label("pendingDisconnected"), nullptr);
  EXPECT_EQ(label("pendingDisconnected")->text(), "Hook gone - answer in Claude");
  for (const char* answer : {"Allow", "Always", "Deny"}) EXPECT_FALSE(button(answer)->isEnabled()) << answer;
  show(true);
  EXPECT_NE(label("pendingDisconnected"), nullptr) << "compact keeps the notice";
  click(button("Answer in Claude"));
  EXPECT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));
}

TEST_F(CockpitPendingOverlayTest, QuestionsOfferTheirFirstOptionsOrPointToThePrompt) {
  using overlaytest::AskedQuestion;
  const AskedQuestion six{"Which region?", "Region", false, {"eu-1", "eu-2", "us-1", "us-2", "ap-1", "ap-2"}};
  const AskedQuestion one{"Ship it?", "", false, {"Yes"}};
  const AskedQuestion many{"Which checks?", "", true, {"Lint", "Tests"}};
  struct Case {
    const char* name;
    QList<AskedQuestion> questions;
    bool compact;
    QStringList buttons;
    bool usePanel;
  };
  const Case cases[] = {
      {"six options", {six}, false, {"eu-1", "eu-2", "us-1", "us-2"}, false},
      {"six options, compact", {six}, true, {"eu-1", "eu-2"}, false},
      {"one option", {one}, false, {"Yes"}, false},
      {"multi-select", {many}, false, {}, true},
      {"two questions", {one, six}, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = ask(overlaytest::questionRequest(c.questions));
    show(c.compact);
    EXPECT_EQ(labels(), c.buttons);
    EXPECT_EQ(label("pendingUsePanel") != nullptr, c.usePanel);
    app->resolve(app->pending().last(), Decision::pass);
    ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));
  }
  // A question request with no question left to ask.
  auto bare = ask(overlaytest::questionRequest({one}));
  PendingDecision empty = app->pending().last();
  empty.questions.clear();
  overlay.present(empty, app.get(), false);
  EXPECT_TRUE(labels().isEmpty());
  EXPECT_NE(label("pendingUsePanel"), nullptr);
  app->resolve(app->pending().last(), Decision::pass);
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));

  auto client = ask(overlaytest::questionRequest({six}));
  show();
  click(button("eu-2"));
  ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }));
  EXPECT_EQ(client->reply()["answers"].toObject(), (QJsonObject{{six.prompt, "eu-2"}}));
}

TEST_F(CockpitPendingOverlayTest, OutsideTextStaysPlainAndBounded) {
  const QString markup = "<b>bold</b><img src=x>";
  const QString huge = QString(10 * 1024, QChar('x'));
  const QString control = "a\x1b[31mred\x07\tb";
  for (const QString& text : {markup, huge, control}) {
    auto client = ask(overlaytest::bashRequest(text));
    show();
    QLabel* summary = label("pendingSummary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->textFormat(), Qt::PlainText);
    EXPECT_LE(summary->text().size(), 401);
    for (QChar ch : summary->text()) EXPECT_NE(ch.category(), QChar::Other_Control);
    EXPECT_LE(overlay.sizeHint().height(), 200) << "three lines at most";
    app->resolve(app->pending().last(), Decision::pass);
    ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));
  }
}
