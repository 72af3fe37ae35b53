// The body of the review step (under the header and the tab strip): "Review Prompt", one row per
// question with its answer, and the row that sends them all.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "decisions/view/question_card_model.h"

class QLabel;
class QVBoxLayout;
class ReviewRow;
class SendAllRow;

class ReviewCard : public QWidget {
  Q_OBJECT
 public:
  explicit ReviewCard(QWidget* parent = nullptr);

  void setState(const QuestionCardState& state);
  const QList<ReviewRow*>& rows() const { return rows_; }
  SendAllRow* sendAllRow() const { return sendAll_; }

  std::function<void(int position)> onEdit;
  std::function<void()> onSendAll;

 private:
  QLabel* prompt_;
  QVBoxLayout* rowsColumn_;
  QList<ReviewRow*> rows_;
  SendAllRow* sendAll_;
};
