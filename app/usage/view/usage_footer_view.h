// The usage footer under the radial menu's ring: in a fixed 440 × 154 area (12 of padding left and
// right) the quota card of each enabled provider, the vendor's burn strip while its session runs
// out in under 30 minutes, and the pips of its recent session windows. The three rows keep their
// heights (100, 34 and 8) whatever shows, so nothing moves when the strip comes or goes. It reads
// the store on each change and never polls. The strip comes in from the top on a spring. New
// readings are set into the cards and the pips in place; only a change of which cards show (or of
// a card's parts) builds them again.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "kit/widgets/radial_style.h"
#include "kit/widgets/spring_value.h"
#include "usage/view/usage_readings.h"

class UsageBurnStrip;
class UsageQuotaCard;
class UsageStore;
class UsageWindowPips;

class UsageFooterView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kContentWidth = 440;
  static constexpr int kPadding = 12;
  static constexpr int kWidth = kContentWidth + 2 * kPadding;
  static constexpr int kCardsHeight = 100;
  static constexpr int kBurnHeight = 34;
  static constexpr int kPipsHeight = 8;
  static constexpr int kSpacing = 6;
  static constexpr int kHeight = kCardsHeight + kBurnHeight + kPipsHeight + 2 * kSpacing;

  UsageFooterView(UsageStore& usage, RadialStyle style, QWidget* parent = nullptr);

  void setStyle(RadialStyle style);
  // Shows `readings`; each change of the store calls it with the store's readings.
  void apply(const UsageReadings& readings);

  const QList<UsageQuotaCard*>& cards() const { return cards_; }
  UsageBurnStrip* burnStrip() const { return strip_; }
  UsageWindowPips* pips() const { return pips_; }
  QWidget* cardsRow() const { return cardsRow_; }
  QWidget* burnSlot() const { return burnSlot_; }
  QWidget* pipsSlot() const { return pipsSlot_; }
  // Ends the strip's spring at its target.
  void settleAnimations();

 private:
  void rebuildCards();
  // Sets the readings into the cards that show; false when one needs building again.
  bool showCardsInPlace();
  void rebuildStrip(bool animate);
  void rebuildPips();
  void placePips();
  void stepSpring();
  void placeStrip();

  UsageStore& usage_;
  RadialStyle style_;
  UsageReadings readings_;
  QWidget* cardsRow_ = nullptr;
  QWidget* burnSlot_ = nullptr;
  QWidget* pipsSlot_ = nullptr;
  QList<UsageQuotaCard*> cards_;
  UsageBurnStrip* strip_ = nullptr;
  QPointer<UsageBurnStrip> leaving_;  // the strip moving out after its burn went
  UsageWindowPips* pips_ = nullptr;
  SpringValue stripIn_{0.3, 0.85};
  QTimer springTimer_;
  QElapsedTimer springClock_;
};
