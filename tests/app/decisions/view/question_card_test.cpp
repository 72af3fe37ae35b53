// The question card and its review drawn offscreen from a given state: what each part shows and
// which border the card gets.
#include "decisions/view/question_card.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "decisions/view/confirm_row.h"
#include "decisions/view/header_bar.h"
#include "decisions/view/option_row.h"
#include "decisions/view/question_card_model.h"
#include "decisions/view/question_tabs.h"
#include "decisions/view/review_card.h"
#include "decisions/view/review_row.h"
#include "decisions/view/send_all_row.h"
#include "decisions/view/tab_chip.h"
#include "decisions/view/typed_answer_row.h"
#include "decisions/view/voice_row.h"
#include "kit/localization_manager.h"

namespace {

namespace M = QuestionCardModel;

DecisionQuestion question(int id, const QString& header, bool multi, int optionCount) {
  DecisionQuestion q;
  q.id = id;
  q.header = header;
  q.prompt = QStringLiteral("Prompt %1?").arg(id + 1);
  q.multiSelect = multi;
  for (int p = 0; p < optionCount; ++p) q.options.append({p, QStringLiteral("Option %1").arg(p + 1), QString()});
  return q;
}

QuestionCardState stateWith(QList<DecisionQuestion> questions) {
  QuestionCardState s;
  s.decision.id = QUuid::createUuid();
  s.decision.kind = PendingDecision::Kind::question;
  s.decision.toolName = "AskUserQuestion";
  s.decision.receivedAt = QDateTime::currentDateTimeUtc();
  s.decision.questions = std::move(questions);
  return s;
}

QColor always80() { return Theme::withOpacity(Theme::Colors::always(), 0.8); }

TEST(QuestionCardModelTest, RowsOfSingleAndMultiSelectQuestions) {
  QuestionCardState s = stateWith({question(0, "Db", false, 11)});
  s.answeredOptionIndices = {1};
  QList<RowSpec> rows = M::rowSpecs(s);
  ASSERT_EQ(rows.size(), 11);
  for (int p = 0; p < rows.size(); ++p) {
    EXPECT_EQ(rows[p].number, p + 1);
    EXPECT_EQ(rows[p].title, QStringLiteral("Option %1").arg(p + 1));
    EXPECT_EQ(rows[p].tint, Theme::Colors::optionTints()[size_t(p % 5)]);
    // Only the first five have a finger count; the seventh keeps its digit but is unreachable.
    EXPECT_EQ(rows[p].reachable, p < 5) << p;
    // Single select: a ticked box on the recorded answer only, no box elsewhere.
    EXPECT_EQ(rows[p].selected, p == 1 ? std::optional<bool>(true) : std::nullopt) << p;
  }
  s = stateWith({question(0, "Checks", true, 3)});
  s.selectedOptionIndices = {0, 2};
  rows = M::rowSpecs(s);
  EXPECT_EQ(rows[0].selected, true);
  EXPECT_EQ(rows[1].selected, false);
  EXPECT_EQ(rows[2].selected, true);
  // Nothing shown: no rows.
  s.questionIndex = 1;
  EXPECT_TRUE(M::rowSpecs(s).isEmpty());
  EXPECT_EQ(M::shown(s), M::Shown::nothing);
}

TEST(QuestionCardModelTest, HoldsAndBorders) {
  struct Case {
    const char* name;
    int options;
    GestureKind holding;
    double holdProgress;
    std::optional<int> keyHold;
    GestureKind seen;
    bool connected;
    std::optional<int> progressRow;  // the row with the fill, and highlighted
    double progress;
    std::optional<int> highlightedOnly;
    QColor border;
  };
  const auto tint = [](int p) { return M::tint(p)(); };
  const Case cases[] = {
      {"idle", 3, GestureKind::none, 0, std::nullopt, GestureKind::none, true, std::nullopt, 0, std::nullopt, always80()},
      {"two fingers on one option", 1, GestureKind::none, 0, std::nullopt, GestureKind::two, true, std::nullopt, 0,
       std::nullopt, always80()},
      {"one finger seen", 1, GestureKind::none, 0, std::nullopt, GestureKind::one, true, std::nullopt, 0, 0,
       Theme::Colors::cancel()},
      {"finger hold", 3, GestureKind::three, 0.4, std::nullopt, GestureKind::three, true, 2, 0.4, std::nullopt, tint(2)},
      {"hold beyond the options", 2, GestureKind::five, 0.4, std::nullopt, GestureKind::five, true, std::nullopt, 0,
       std::nullopt, always80()},
      {"digit hold", 9, GestureKind::none, 0, 6, GestureKind::none, true, 6, 0.7, std::nullopt, tint(6)},
      {"thumbs up is no option", 3, GestureKind::thumbsUp, 0.5, std::nullopt, GestureKind::thumbsUp, true,
       std::nullopt, 0, std::nullopt, always80()},
      {"hook gone", 3, GestureKind::none, 0, std::nullopt, GestureKind::one, false, std::nullopt, 0, std::nullopt,
       Theme::Colors::deny()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuestionCardState s = stateWith({question(0, "H", false, c.options)});
    s.holdingGesture = c.holding;
    s.holdProgress = c.holdProgress;
    s.keyHoldOptionIndex = c.keyHold;
    s.keyHoldProgress = c.keyHold ? 0.7 : 0;
    s.lastGesture = c.seen;
    s.hookConnected = c.connected;
    EXPECT_EQ(M::border(s), c.border);
    const QList<RowSpec> rows = M::rowSpecs(s);
    for (const RowSpec& r : rows) {
      const bool filled = c.progressRow == r.id;
      EXPECT_EQ(r.progress, filled ? c.progress : 0) << r.id;
      EXPECT_EQ(r.highlighted, filled || c.highlightedOnly == r.id) << r.id;
    }
  }
  // The review: allow while a thumbs-up is held, deny without the hook.
  QuestionCardState s = stateWith({question(0, "A", false, 2), question(1, "B", false, 2)});
  s.isReviewing = true;
  EXPECT_EQ(M::border(s), always80());
  s.holdingGesture = GestureKind::thumbsUp;
  s.holdProgress = 0.3;
  EXPECT_EQ(M::confirmHoldProgress(s), 0.3);
  EXPECT_EQ(M::border(s), Theme::Colors::allow());
  s.hookConnected = false;
  EXPECT_EQ(M::border(s), Theme::Colors::deny());
}

TEST(QuestionCardModelTest, Labels) {
  EXPECT_EQ(M::kindLabel(question(0, "Database", false, 2)), "DATABASE");
  EXPECT_EQ(M::kindLabel(question(0, "", false, 2)), localized("Question Header"));
  EXPECT_EQ(M::kindLabel(question(0, "Checks", true, 2)), "CHECKS \u00B7 " + localized("Multi Select Header"));
  EXPECT_EQ(M::tabLabel(question(2, "", false, 2), 2), localizedFormat("Question Tab Fallback", {"3"}));
  EXPECT_EQ(M::tabLabel(question(2, "Name", false, 2), 2), "Name");
  EXPECT_EQ(M::reviewTitle(question(0, "", false, 2)), "Prompt 1?");
  EXPECT_EQ(M::confirmLabel(0), localized("Mark Options"));
  EXPECT_EQ(M::confirmLabel(1), localized("Confirm Selection One"));
  EXPECT_EQ(M::confirmLabel(3), localizedFormat("Confirm Selection Many", {"3"}));
  EXPECT_TRUE(M::confirmLabel(3).contains("3"));
  const ThumbsRow::Look none = ConfirmRow::lookFor(0, 0);
  EXPECT_EQ(none.opacity, 0.6);
  EXPECT_EQ(none.outline, Theme::Colors::hairline);
  const ThumbsRow::Look some = ConfirmRow::lookFor(2, 0.5);
  EXPECT_EQ(some.opacity, 1);
  EXPECT_EQ(some.outline, Theme::Colors::allow);
  EXPECT_EQ(some.outlineWidth, 1.5);
  EXPECT_EQ(SendAllRow::lookFor(3, 0, false).opacity, 0.5);
  EXPECT_EQ(SendAllRow::lookFor(3, 0, true).label, localizedFormat("Send Answers", {"3"}));
}

TEST(QuestionCardModelTest, EveryCardTextIsInBothLanguages) {
  const QStringList keys = {"Question Header", "Multi Select Header", "Review Header", "Question Tab Fallback",
                            "Review Tab", "Mark Options", "Confirm Selection One", "Confirm Selection Many",
                            "Type Answer Placeholder", "Answered By Text", "Submit Button", "Listening Speak",
                            "Hold Shaka To Send Short", "Review Prompt", "Edit Answer", "Send Answers",
                            "Enter Key Hint"};
  LocalizationManager& texts = LocalizationManager::shared();
  QStringList english;
  for (UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    texts.setCurrentLanguage(language);
    for (const QString& key : keys) {
      const QString text = texts.localizedString(key, "<missing>");
      EXPECT_NE(text, "<missing>") << key.toStdString() << " " << int(language);
      if (language == UILanguage::english) {
        english.append(text);
      } else if (key != "Enter Key Hint") {
        EXPECT_NE(text, english[keys.indexOf(key)]) << key.toStdString();
      }
    }
  }
  texts.setCurrentLanguage(UILanguage::english);
  // The counted texts take their number.
  EXPECT_TRUE(localizedFormat("Send Answers", {"3"}).contains("3"));
  EXPECT_TRUE(localizedFormat("Question Tab Fallback", {"2"}).contains("2"));
}

class QuestionCardWidgetTest : public ::testing::Test {
 protected:
  void show(const QuestionCardState& s) {
    card.setState(s);
    card.resize(728, 900);
    card.show();
  }
  QuestionCard card;
};

TEST_F(QuestionCardWidgetTest, OneQuestionHasNoTabsNorCounter) {
  QuestionCardState s = stateWith({question(0, "Database", false, 3)});
  show(s);
  EXPECT_TRUE(card.tabs()->isHidden());
  EXPECT_TRUE(card.counterLabel()->isHidden());
  EXPECT_EQ(card.promptLabel()->text(), "Prompt 1?");
  EXPECT_EQ(card.promptLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(card.rows().size(), 3);
  EXPECT_TRUE(card.confirmRow()->isHidden());
  EXPECT_TRUE(card.voiceRow()->isHidden());
  EXPECT_TRUE(card.reviewCard()->isHidden());
  EXPECT_EQ(card.header()->content().kind, "DATABASE");
  EXPECT_EQ(card.header()->content().kindColor, Theme::Colors::always);
}

TEST_F(QuestionCardWidgetTest, TabsCounterAndReview) {
  QuestionCardState s = stateWith({question(0, "Db", false, 2), question(1, "", true, 3), question(2, "Name", false, 2)});
  s.questionIndex = 1;
  s.answers.insert(0, QuestionAnswer::options({1}));
  s.selectedOptionIndices = {2};
  show(s);
  ASSERT_FALSE(card.tabs()->isHidden());
  const QList<TabChip*>& tabs = card.tabs()->questionTabs();
  ASSERT_EQ(tabs.size(), 3);
  EXPECT_EQ(tabs[0]->content(), (TabChip::Content{"Db", 1, true, false}));
  EXPECT_EQ(tabs[1]->content(), (TabChip::Content{localizedFormat("Question Tab Fallback", {"2"}), 2, false, true}));
  EXPECT_EQ(card.tabs()->reviewTab(), nullptr);  // not every question has an answer
  EXPECT_EQ(card.counterLabel()->text(), "2/3");
  EXPECT_FALSE(card.confirmRow()->isHidden());
  EXPECT_EQ(card.confirmRow()->look().label, localized("Confirm Selection One"));
  EXPECT_EQ(card.header()->content().kind, localized("Question Header") + " \u00B7 " + localized("Multi Select Header"));

  // Every question answered, one by text: the review with the review tab current.
  s.answers.insert(1, QuestionAnswer::options({0, 2}));
  s.answers.insert(2, QuestionAnswer::text("Aurora"));
  s.summaries = {{0, "Option 2"}, {1, "Option 1, Option 3"}, {2, "Aurora"}};
  s.isReviewing = true;
  card.setState(s);
  EXPECT_TRUE(card.questionBody()->isHidden());
  EXPECT_FALSE(card.reviewCard()->isHidden());
  EXPECT_EQ(card.header()->content().kind, localized("Review Header"));
  ASSERT_NE(card.tabs()->reviewTab(), nullptr);
  EXPECT_TRUE(card.tabs()->reviewTab()->content().current);
  for (TabChip* tab : tabs) EXPECT_FALSE(tab->content().current);
  const QList<ReviewRow*>& rows = card.reviewCard()->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->content(), (ReviewRow::Content{0, "Db", "Option 2", false, true}));
  // An empty header shows the prompt; a typed answer carries the text-cursor mark.
  EXPECT_EQ(rows[1]->content().title, "Prompt 2?");
  EXPECT_EQ(rows[2]->content(), (ReviewRow::Content{2, "Name", "Aurora", true, true}));
  EXPECT_EQ(card.reviewCard()->sendAllRow()->look().label, localizedFormat("Send Answers", {"3"}));

  // The hook went away: tabs and rows refuse taps.
  s.hookConnected = false;
  card.setState(s);
  for (TabChip* tab : tabs) EXPECT_FALSE(tab->isEnabled());
  for (ReviewRow* row : rows) EXPECT_FALSE(row->isEnabled());
  EXPECT_FALSE(card.reviewCard()->sendAllRow()->isEnabled());
}

TEST_F(QuestionCardWidgetTest, TypedAnswerAndVoiceRows) {
  QuestionCardState s = stateWith({question(0, "Checks", true, 2)});
  s.currentDraft = " \n\t ";
  show(s);
  TypedAnswerRow* typed = card.typedAnswerRow();
  EXPECT_EQ(typed->field()->text(), " \n\t ");
  EXPECT_EQ(typed->field()->placeholderText(), localized("Type Answer Placeholder"));
  EXPECT_FALSE(typed->submitButton()->isEnabled());
  EXPECT_TRUE(typed->answeredMark()->isHidden());
  // A typed answer on a multi-select question: no ticked boxes, the accent outline and the mark.
  s.currentDraft = "Only docs";
  s.answers.insert(0, QuestionAnswer::text("Only docs"));
  card.setState(s);
  EXPECT_TRUE(typed->submitButton()->isEnabled());
  EXPECT_TRUE(typed->answeredByText());
  EXPECT_FALSE(typed->answeredMark()->isHidden());
  for (OptionRow* row : card.rows()) EXPECT_EQ(row->spec().selected, false);
  // Without the hook: the button is off, the field still edits.
  s.hookConnected = false;
  card.setState(s);
  EXPECT_FALSE(typed->submitButton()->isEnabled());
  EXPECT_TRUE(typed->field()->isEnabled());
  EXPECT_FALSE(typed->field()->isReadOnly());

  EXPECT_TRUE(card.voiceRow()->isHidden());
  s.listening = true;
  card.setState(s);
  EXPECT_FALSE(card.voiceRow()->isHidden());
  EXPECT_EQ(card.voiceRow()->shownText(), localized("Listening Speak"));
  s.transcript = "use the docs only";
  card.setState(s);
  EXPECT_EQ(card.voiceRow()->shownText(), "use the docs only");
  s.listening = false;
  card.setState(s);
  EXPECT_TRUE(card.voiceRow()->isHidden());
}

}  // namespace
