// One recorded answer of a question: the chosen option positions (from 0), or typed text.
#pragma once

#include <QList>
#include <QString>
#include <variant>

struct QuestionAnswer {
  std::variant<QList<int>, QString> value;

  static QuestionAnswer options(QList<int> positions) { return {std::move(positions)}; }
  static QuestionAnswer text(QString text) { return {std::move(text)}; }
  bool isOptions() const { return std::holds_alternative<QList<int>>(value); }
  const QList<int>& optionPositions() const { return std::get<QList<int>>(value); }
  const QString& typedText() const { return std::get<QString>(value); }
  bool operator==(const QuestionAnswer&) const = default;
};
