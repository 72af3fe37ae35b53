// The card of one usage provider: a header with its logo, name, an optional accessory and a status
// dot, then its metric rows or a short note, and optionally the time its session window resets.
// A new reading of the same shape (the same rows, note, dot and reset line) is set in place;
// one of another shape needs a new card.
#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>
#include <optional>

#include "usage/provider_usage.h"
#include "usage/view/usage_card_chrome.h"

class QLabel;
class UsageDot;
class UsageMetricRow;

class UsageQuotaCard : public QWidget {
  Q_OBJECT
 public:
  struct Content {
    ProviderUsage provider;
    QColor accent;
    QString logo;  // an image resource: ":/images/<logo>.png"
    UsageCardChrome chrome;
    QWidget* headerAccessory = nullptr;  // reparented into the header
    std::optional<QDateTime> sessionResetAt;
  };

  explicit UsageQuotaCard(Content content, QWidget* parent = nullptr);

  // Shows `provider` and `sessionResetAt` in place when they keep the card's parts; false, with
  // nothing changed, when the card must be built again.
  bool showInPlace(const ProviderUsage& provider, const std::optional<QDateTime>& sessionResetAt);

  QLabel* nameLabel() const { return name_; }
  UsageDot* statusDot() const { return dot_; }     // none while the provider is ok
  QLabel* note() const { return note_; }           // none while metric rows show
  QLabel* resetLine() const { return resetLine_; } // none without a reset time
  const QList<UsageMetricRow*>& rows() const { return rows_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildHeader(QLayout* stack);
  void buildMetrics(QLayout* stack);
  bool fits(const ProviderUsage& provider, const std::optional<QDateTime>& sessionResetAt) const;

  Content content_;
  QLabel* name_ = nullptr;
  UsageDot* dot_ = nullptr;
  QLabel* note_ = nullptr;
  QLabel* resetLine_ = nullptr;
  QList<UsageMetricRow*> rows_;
};
