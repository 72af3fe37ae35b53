#include "decisions/view/question_card_model.h"

#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace QuestionCardModel {

qsizetype questionCount(const QuestionCardState& s) { return s.decision.questions.size(); }

const DecisionQuestion* currentQuestion(const QuestionCardState& s) {
  if (s.questionIndex < 0 || s.questionIndex >= questionCount(s)) return nullptr;
  return &s.decision.questions[s.questionIndex];
}

Shown shown(const QuestionCardState& s) {
  if (s.isReviewing) return Shown::review;
  return currentQuestion(s) ? Shown::question : Shown::nothing;
}

bool allAnswered(const QuestionCardState& s) {
  for (int q = 0; q < questionCount(s); ++q)
    if (!s.answers.contains(q)) return false;
  return true;
}

bool answeredByText(const QuestionCardState& s) {
  const auto it = s.answers.constFind(s.questionIndex);
  return it != s.answers.constEnd() && !it->isOptions();
}

std::optional<int> holdingOptionIndex(const QuestionCardState& s) {
  if (s.holdProgress <= 0) return std::nullopt;
  const std::optional<int> fingers = GestureKinds::fingerCount(s.holdingGesture);
  if (!fingers) return std::nullopt;
  return *fingers - 1;
}

double confirmHoldProgress(const QuestionCardState& s) {
  return s.holdProgress > 0 && s.holdingGesture == GestureKind::thumbsUp ? s.holdProgress : 0;
}

Theme::DynamicColor tint(int position) {
  const auto& tints = Theme::Colors::optionTints();
  const int n = static_cast<int>(tints.size());
  return tints[static_cast<size_t>(((position % n) + n) % n)];
}

QList<RowSpec> rowSpecs(const QuestionCardState& s) {
  const DecisionQuestion* q = currentQuestion(s);
  if (!q) return {};
  const std::optional<int> gestureHold = holdingOptionIndex(s);
  const std::optional<int> shownFingers = GestureKinds::fingerCount(s.lastGesture);
  QList<RowSpec> specs;
  for (int p = 0; p < q->options.size(); ++p) {
    RowSpec spec;
    spec.id = p;
    spec.number = p + 1;
    spec.title = q->options[p].label;
    spec.subtitle = q->options[p].detail;
    spec.tint = tint(p);
    const bool gestureOnP = gestureHold == p;
    const bool keyOnP = s.keyHoldOptionIndex == p;
    if (gestureOnP) spec.progress = s.holdProgress;
    else if (keyOnP) spec.progress = s.keyHoldProgress;
    spec.highlighted = gestureOnP || keyOnP || (s.hookConnected && shownFingers == p + 1);
    // Only the first five can be chosen with a finger count.
    spec.reachable = p < 5;
    if (q->multiSelect) spec.selected = s.selectedOptionIndices.contains(p);
    else if (s.answeredOptionIndices.contains(p)) spec.selected = true;
    specs.append(spec);
  }
  return specs;
}

QColor questionBorder(const QuestionCardState& s, int optionCount) {
  if (!s.hookConnected) return Theme::Colors::deny();
  if (const auto p = holdingOptionIndex(s); p && *p < optionCount) return tint(*p)();
  if (s.keyHoldOptionIndex && *s.keyHoldOptionIndex >= 0 && *s.keyHoldOptionIndex < optionCount)
    return tint(*s.keyHoldOptionIndex)();
  if (const auto fingers = GestureKinds::fingerCount(s.lastGesture); fingers && *fingers <= optionCount)
    return Theme::Colors::cancel();
  return Theme::withOpacity(Theme::Colors::always(), 0.8);
}

QColor reviewBorder(const QuestionCardState& s) {
  if (!s.hookConnected) return Theme::Colors::deny();
  if (confirmHoldProgress(s) > 0) return Theme::Colors::allow();
  return Theme::withOpacity(Theme::Colors::always(), 0.8);
}

QColor border(const QuestionCardState& s) {
  switch (shown(s)) {
    case Shown::review: return reviewBorder(s);
    case Shown::question: return questionBorder(s, static_cast<int>(currentQuestion(s)->options.size()));
    case Shown::nothing: break;
  }
  return s.hookConnected ? Theme::withOpacity(Theme::Colors::always(), 0.8) : Theme::Colors::deny();
}

QString kindLabel(const DecisionQuestion& question) {
  QString label = question.header.isEmpty() ? localized(QStringLiteral("Question Header")) : question.header.toUpper();
  if (question.multiSelect) label += QStringLiteral(" \u00B7 ") + localized(QStringLiteral("Multi Select Header"));
  return label;
}

QString tabLabel(const DecisionQuestion& question, int position) {
  if (!question.header.isEmpty()) return question.header;
  return localizedFormat(QStringLiteral("Question Tab Fallback"), {QString::number(position + 1)});
}

QString confirmLabel(int count) {
  if (count <= 0) return localized(QStringLiteral("Mark Options"));
  if (count == 1) return localized(QStringLiteral("Confirm Selection One"));
  return localizedFormat(QStringLiteral("Confirm Selection Many"), {QString::number(count)});
}

QString reviewTitle(const DecisionQuestion& question) {
  return question.header.isEmpty() ? question.prompt : question.header;
}

}  // namespace QuestionCardModel
