// Question requests end to end: the real pawlet asks through the hook socket, the prompt shows
// the question card offscreen, taps, typing and the decision keys answer, and pawlet prints what
// the agent receives.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "support/hook_client.h"
#include "decisions/view/confirm_row.h"
#include "decisions/view/header_bar.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/option_row.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "decisions/view/prompt_overlay_view.h"
#include "decisions/view/question_card.h"
#include "decisions/view/question_tabs.h"
#include "decisions/view/review_card.h"
#include "decisions/view/review_row.h"
#include "decisions/view/send_all_row.h"
#include "decisions/view/tab_chip.h"
#include "decisions/view/typed_answer_row.h"
#include "support/pawlet_asker.h"
#include "decisions/app_state.h"
#include "kit/localization_manager.h"
#include "screen/loupe_model.h"
#include "interaction/runtime_coordinator.h"
#include "support/runtime_rig.h"
#include "voice/speech_recognizer.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::AskedQuestion;
using overlaytest::HookClient;
using overlaytest::Pawlet;
using overlaytest::questionRequest;

using overlaytest::kChecks;
using overlaytest::kDatabase;
using overlaytest::kName;

// Public: the table-driven cases below act on it from lambdas.
class QuestionFlowTest : public ::testing::Test {
 public:
  void SetUp() override {
    QSettings().clear();
    app = std::make_unique<AppState>();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->serverStatus().startsWith("ouvindo"); }));
    runtime = rig.make(app.get(), &hands, &gestures, &speech, nullptr, &loupe, &prompt);
    runtime->start();
  }
  void TearDown() override {
    runtime.reset();
    prompt.hide();
  }

  std::unique_ptr<Pawlet> ask(const QList<AskedQuestion>& questions) {
    auto pawlet = std::make_unique<Pawlet>(questionRequest(questions));
    EXPECT_TRUE(testenv::waitUntil([&] { return !app->pending().isEmpty(); }, 20s));
    EXPECT_TRUE(testenv::waitUntil([&] { return visible() && !card()->isHidden(); }));
    return pawlet;
  }
  bool visible() { return prompt.panel() && prompt.panel()->isVisible(); }
  QuestionCard* card() { return prompt.view()->questionCard(); }
  // A tap in the middle of the widget, once the layout has given it a size (rows appear with the
  // question that needs them) and the prompt takes presses.
  void click(QWidget* w) {
    EXPECT_TRUE(testenv::waitUntil([&] { return !w->size().isEmpty() && prompt.view()->isArmed(); }));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
  }
  void clickOption(int p) { click(card()->rows().at(p)); }
  // Waits for pawlet's end and returns the answers it printed for the agent.
  QJsonObject sentAnswers(Pawlet& pawlet) {
    EXPECT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, 10s));
    EXPECT_EQ(pawlet.exitCode(), 0);
    return pawlet.answers();
  }

  HandEngine hands;
  GestureController gestures;
  SpeechRecognizer speech;
  LoupeModel loupe;
  PromptOverlayController prompt;
  std::unique_ptr<AppState> app;
  runtimetest::RuntimeRig rig;
  std::unique_ptr<RuntimeCoordinator> runtime;
};

TEST_F(QuestionFlowTest, ThreeQuestionsAcrossTabsReviewedAndSentWithReturn) {
  auto pawlet = ask({kDatabase, kChecks, kName});
  EXPECT_EQ(gestures.questionIndex(), 0);
  EXPECT_EQ(card()->promptLabel()->text(), kDatabase.prompt);
  // Return on a single-select question is the focused application's.
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::returnKey()));

  // The tab of question 2; ticks in the order 3, 4, 1, then 4 again (untick).
  ASSERT_EQ(card()->tabs()->questionTabs().size(), 3);
  click(card()->tabs()->questionTabs()[1]);
  ASSERT_EQ(gestures.questionIndex(), 1);
  EXPECT_FALSE(card()->confirmRow()->isHidden());
  // Return with nothing ticked is used and records nothing.
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::returnKey()));
  EXPECT_TRUE(gestures.answers().isEmpty());
  for (int p : {2, 3, 0, 3}) clickOption(p);
  EXPECT_EQ(card()->confirmRow()->look().label, localizedFormat("Confirm Selection Many", {"2"}));
  click(card()->confirmRow());
  // Answered question 2: on to question 3.
  ASSERT_EQ(gestures.questionIndex(), 2);
  EXPECT_EQ(card()->tabs()->questionTabs()[2]->content().label, localizedFormat("Question Tab Fallback", {"3"}));
  EXPECT_TRUE(card()->tabs()->questionTabs()[1]->content().answered);

  // A typed answer, trimmed, submitted with Return in the field.
  QLineEdit* field = card()->typedAnswerRow()->field();
  QTest::keyClicks(field, "  Aurora  ");
  EXPECT_EQ(gestures.currentDraft(), "  Aurora  ");
  QTest::keyClick(field, Qt::Key_Return);
  // The search wraps around to question 1.
  ASSERT_EQ(gestures.questionIndex(), 0);
  EXPECT_FALSE(gestures.isReviewing());
  clickOption(1);
  ASSERT_TRUE(gestures.isReviewing());
  EXPECT_FALSE(card()->reviewCard()->isHidden());
  const QList<ReviewRow*>& rows = card()->reviewCard()->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[1]->content().summary, "Unit tests, Type check");
  EXPECT_TRUE(rows[2]->content().typed);
  EXPECT_EQ(rows[2]->content().summary, "Aurora");
  EXPECT_EQ(rows[2]->content().title, kName.prompt);
  // Options cannot be chosen during the review; a digit does not name one.
  clickOption(0);
  EXPECT_EQ(runtime->beginDigitPress(1), DigitPressOutcome::ignored);

  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::returnKey()));
  const QJsonObject answers = sentAnswers(*pawlet);
  EXPECT_EQ(answers, (QJsonObject{{kDatabase.prompt, "SQLite"},
                                  {kChecks.prompt, "Unit tests, Type check"},
                                  {kName.prompt, "Aurora"}}))
      << pawlet->printed().toStdString();
  // The agent's own questions come back with the answers.
  const QJsonObject updated = pawlet->output()["hookSpecificOutput"].toObject()["updatedInput"].toObject();
  EXPECT_EQ(updated["questions"].toArray().size(), 3);
  ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
  EXPECT_EQ(gestures.questionIndex(), 0);
  EXPECT_TRUE(gestures.answers().isEmpty());
}

TEST_F(QuestionFlowTest, EditingFromTheReviewReturnsToItAndTheSendRowSends) {
  auto pawlet = ask({kDatabase, kChecks});
  clickOption(0);
  clickOption(1);
  EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::returnKey()));  // confirms the tick
  ASSERT_TRUE(gestures.isReviewing());
  // Question 2 again from its review row: its ticks are shown and can change.
  click(card()->reviewCard()->rows()[1]);
  ASSERT_FALSE(gestures.isReviewing());
  ASSERT_EQ(gestures.questionIndex(), 1);
  EXPECT_EQ(card()->rows()[1]->spec().selected, true);
  clickOption(3);
  click(card()->confirmRow());
  ASSERT_TRUE(gestures.isReviewing());  // nothing else lacks an answer
  // The tabs lead back too, and the review tab returns.
  click(card()->tabs()->questionTabs()[0]);
  EXPECT_EQ(card()->rows()[0]->spec().selected, true);
  ASSERT_NE(card()->tabs()->reviewTab(), nullptr);
  click(card()->tabs()->reviewTab());
  ASSERT_TRUE(gestures.isReviewing());
  click(card()->reviewCard()->sendAllRow());
  EXPECT_EQ(sentAnswers(*pawlet), (QJsonObject{{kDatabase.prompt, "PostgreSQL"}, {kChecks.prompt, "Lint, Benchmarks"}}));
}

TEST_F(QuestionFlowTest, TwoQuestionsWithOnePromptSendOneEntry) {
  const AskedQuestion again{kDatabase.prompt, "Again", false, {"Redis", "Valkey"}};
  auto pawlet = ask({kDatabase, again});
  clickOption(0);
  clickOption(1);
  ASSERT_TRUE(gestures.isReviewing());
  click(card()->reviewCard()->sendAllRow());
  const QJsonObject answers = sentAnswers(*pawlet);
  ASSERT_EQ(answers.size(), 1) << pawlet->printed().toStdString();
  EXPECT_TRUE(answers[kDatabase.prompt] == "PostgreSQL" || answers[kDatabase.prompt] == "Valkey");
}

TEST_F(QuestionFlowTest, OneQuestionIsSentAtOnce) {
  struct Case {
    const char* name;
    std::function<void(QuestionFlowTest&)> answer;
    QString value;
  };
  const Case cases[] = {
      {"tap", [](QuestionFlowTest& t) { t.clickOption(2); }, "MySQL"},
      {"typed with the button",
       [](QuestionFlowTest& t) {
         TypedAnswerRow* typed = t.card()->typedAnswerRow();
         QTest::keyClicks(typed->field(), "   ");
         EXPECT_FALSE(typed->submitButton()->isEnabled());
         QTest::keyClick(typed->field(), Qt::Key_Return);  // blank: nothing
         EXPECT_FALSE(t.app->pending().isEmpty());
         typed->field()->selectAll();
         QTest::keyClicks(typed->field(), "  DuckDB  ");
         t.click(typed->submitButton());
       },
       "DuckDB"},
      {"held digit",
       [](QuestionFlowTest& t) {
         EXPECT_EQ(t.runtime->beginDigitPress(4), DigitPressOutcome::ignored);  // the question has three options
         ASSERT_EQ(t.runtime->beginDigitPress(2), DigitPressOutcome::consume);
         // The row fills from 0.45 s and the option is chosen at 1.95 s.
         ASSERT_TRUE(testenv::waitUntil([&] { return t.card()->rows()[1]->spec().progress > 0; }, 3s));
         EXPECT_EQ(t.prompt.view()->borderColor(), QuestionCardModel::tint(1)());
       },
       "SQLite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pawlet = ask({kDatabase});
    EXPECT_TRUE(card()->tabs()->isHidden());
    EXPECT_TRUE(card()->counterLabel()->isHidden());
    c.answer(*this);
    EXPECT_FALSE(gestures.isReviewing());
    EXPECT_EQ(sentAnswers(*pawlet), (QJsonObject{{kDatabase.prompt, c.value}})) << pawlet->printed().toStdString();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty() && !visible(); }));
  }
}

TEST_F(QuestionFlowTest, TheTappedRowMayLeaveWithItsQuestion) {
  // Tapping the third row sends the only question at once; the next request has two options, so
  // the tapped row is no longer needed while its tap is still being handled.
  auto first = ask({kDatabase});
  HookClient waiting(questionRequest({kName}));
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().size() == 2; }, 10s));
  clickOption(2);
  EXPECT_EQ(sentAnswers(*first), (QJsonObject{{kDatabase.prompt, "MySQL"}}));
  ASSERT_TRUE(testenv::waitUntil([&] { return card()->rows().size() == 2; }));
  EXPECT_EQ(card()->promptLabel()->text(), kName.prompt);
  clickOption(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return waiting.closed(); }));
  EXPECT_EQ(waiting.reply()["answers"].toObject(), (QJsonObject{{kName.prompt, "Summer"}}));
}

TEST_F(QuestionFlowTest, EscapeAndCloseAnswerPass) {
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "escape" : "close");
    auto pawlet = ask({kDatabase, kChecks});
    clickOption(1);  // answers recorded so far are dropped
    if (byEscape) EXPECT_TRUE(runtime->handleDecisionKey(DecisionKey::escape()));
    else card()->header()->onClose();
    // pass: pawlet prints nothing and the agent asks in its terminal.
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet->finished(); }, 10s));
    EXPECT_EQ(pawlet->exitCode(), 0);
    EXPECT_TRUE(pawlet->printed().isEmpty()) << pawlet->printed().toStdString();
    ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }));
  }
}

TEST_F(QuestionFlowTest, ANewRequestDuringTheReviewStartsOver) {
  auto first = ask({kDatabase, kName});
  clickOption(0);
  clickOption(1);
  ASSERT_TRUE(gestures.isReviewing());
  HookClient second(questionRequest({kChecks}));
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().size() == 2; }, 10s));
  ASSERT_TRUE(testenv::waitUntil([&] { return !gestures.isReviewing(); }));
  EXPECT_EQ(gestures.questionIndex(), 0);
  EXPECT_TRUE(gestures.answers().isEmpty());
  EXPECT_FALSE(card()->questionBody()->isHidden());
  EXPECT_EQ(card()->promptLabel()->text(), kDatabase.prompt);
  // The front request is unchanged and still open.
  EXPECT_FALSE(first->finished());
}

TEST_F(QuestionFlowTest, GoneHookStopsEveryAction) {
  HookClient client(questionRequest({kDatabase, kChecks}));
  ASSERT_TRUE(testenv::waitUntil([&] { return visible() && !card()->isHidden(); }, 10s));
  click(card()->tabs()->questionTabs()[1]);
  clickOption(0);
  client.hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return !app->hookDisconnectedIDs().isEmpty(); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return !prompt.view()->hookConnected(); }));
  EXPECT_EQ(prompt.view()->borderColor(), Theme::Colors::deny());
  for (TabChip* tab : card()->tabs()->questionTabs()) EXPECT_FALSE(tab->isEnabled());
  const QSet<int> ticked = gestures.selectedOptionIndices();
  clickOption(1);
  click(card()->confirmRow());
  click(card()->tabs()->questionTabs()[0]);
  EXPECT_EQ(gestures.selectedOptionIndices(), ticked);
  EXPECT_EQ(gestures.questionIndex(), 1);
  EXPECT_TRUE(gestures.answers().isEmpty());
  // The field still edits; the button stays off and Return in it records nothing.
  QLineEdit* field = card()->typedAnswerRow()->field();
  QTest::keyClicks(field, "late");
  EXPECT_EQ(field->text(), "late");
  EXPECT_FALSE(card()->typedAnswerRow()->submitButton()->isEnabled());
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(gestures.answers().isEmpty());
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::escape()));
  EXPECT_EQ(runtime->beginDigitPress(1), DigitPressOutcome::ignored);
  // The entry leaves 3 s after its hook went away.
  ASSERT_TRUE(testenv::waitUntil([&] { return app->pending().isEmpty(); }, 6s));
}

}  // namespace
