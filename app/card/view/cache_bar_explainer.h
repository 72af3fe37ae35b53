// The cache bar's explainer: whether the prompt cache is warm or cold and what the next turn
// costs (a warm resume, a cold one, or a fresh session instead), as lines of text. The popover
// rebuilds its lines on every tick of the cache bars' clock.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <optional>

#include "tendrel/tendrel_resume_cost.h"

class QVBoxLayout;

class CacheBarExplainer : public QFrame {
  Q_OBJECT
 public:
  struct Inputs {
    std::optional<QDateTime> armedAt;
    double ttl = 300;
    std::optional<TendrelResumeCost> resume;
    std::optional<QString> invalidatedBy;
    bool operator==(const Inputs&) const = default;
  };
  enum class Role { title, price, explanation, disclaimer };
  struct Line {
    QString text;
    Role role = Role::explanation;
    bool operator==(const Line&) const = default;
  };

  // The cold factor of a cache write: 2.0 for the hour, else 1.25.
  static double coldFactor(double ttl);
  static bool isCold(const Inputs& inputs, const QDateTime& now);
  static QList<Line> lines(const Inputs& inputs, const QDateTime& now);

  CacheBarExplainer(const Inputs& inputs, QWidget* parent = nullptr);
  void setInputs(const Inputs& inputs);
  // Rebuilds for the clock's current time.
  void refresh();
  const QList<Line>& shownLines() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  Inputs inputs_;
  QList<Line> shown_;
  QVBoxLayout* column_ = nullptr;
};
