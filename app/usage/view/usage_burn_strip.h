// The warning strip of a session that runs out soon at its pace: a tinted dot, "N min left", when
// the window resets and, optionally, the token rate. The tint is red below 10 minutes, amber below
// 30, blue otherwise. Built with the time `now`; the host builds it again to update it.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "usage/provider_usage.h"
#include "usage/view/usage_card_chrome.h"

class QLabel;

class UsageBurnStrip : public QWidget {
  Q_OBJECT
 public:
  UsageBurnStrip(const UsageBurn& burn, std::optional<QDateTime> resetsAt, UsageCardChrome chrome, bool showRate,
                 const QDateTime& now, QWidget* parent = nullptr);

  // The token rate as a whole number (toward zero); none when it is not finite or beyond 64 bits.
  static std::optional<qint64> wholeRate(std::optional<double> tokensPerMinute);

  QColor tint() const { return tint_; }
  QLabel* banner() const { return banner_; }
  QLabel* resetText() const { return reset_; }  // none when the reset is unknown or past
  QLabel* rate() const { return rate_; }        // none unless shown and known

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor tint_;
  UsageCardChrome chrome_;
  QLabel* banner_ = nullptr;
  QLabel* reset_ = nullptr;
  QLabel* rate_ = nullptr;
};
