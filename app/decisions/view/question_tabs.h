// The tab strip of a request with several questions: one tab per question, in order, and the
// review tab once every question has an answer. Tabs are disabled while the hook is gone.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "decisions/view/question_card_model.h"

class QHBoxLayout;
class TabChip;

class QuestionTabs : public QWidget {
  Q_OBJECT
 public:
  explicit QuestionTabs(QWidget* parent = nullptr);

  void setState(const QuestionCardState& state);
  const QList<TabChip*>& questionTabs() const { return tabs_; }
  // Null while not every question has an answer.
  TabChip* reviewTab() const;

  std::function<void(int position)> onQuestion;
  std::function<void()> onReview;

 private:
  QHBoxLayout* row_;
  QList<TabChip*> tabs_;
  TabChip* review_;
};
