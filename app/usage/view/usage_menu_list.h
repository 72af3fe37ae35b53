// The compact usage summary the menus embed: a quota card per enabled provider, the burn strip
// while the vendor's session runs out in under 30 minutes, a hint when no provider is on and, in
// the navigator style, a poll-now button. The menu-bar style shows the pips of the last three
// session windows and no reset line; the navigator style every window and the reset line. It
// reads the store on each change and writes nothing to it. A change that keeps the same parts (the
// same cards, strip and hint) is set in place; only a change of parts builds the list again.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "kit/widgets/spring_value.h"

#include "usage/view/usage_readings.h"

class QLabel;
class QVBoxLayout;
class UsageBurnStrip;
class UsageQuotaCard;
class UsageRefreshButton;
class UsageStore;
class UsageWindowPips;

enum class UsageMenuListStyle { menubar, navigator };

class UsageMenuList : public QWidget {
  Q_OBJECT
 public:
  UsageMenuList(UsageStore& usage, UsageMenuListStyle style, QWidget* parent = nullptr);

  // Shows `readings`; each change of the store calls it with the store's readings.
  void apply(const UsageReadings& readings);

  const QList<UsageQuotaCard*>& cards() const { return cards_; }
  UsageBurnStrip* burnStrip() const { return strip_; }
  QLabel* hint() const { return hint_; }
  UsageRefreshButton* refreshButton() const { return refresh_; }
  // How far the burn strip is in: 0 folded above its place, 1 in place.
  double stripShown() const { return stripIn_.value(); }
  // Ends the burn strip's spring at once.
  void settleAnimations();

 private:
  void rebuild();
  // Sets `readings_` into the parts that show; false when a card needs building again.
  bool showInPlace(const UsageReadings& old);
  UsageQuotaCard* vendorCard();
  std::optional<QDateTime> vendorResetLine() const;
  UsageBurnStrip* makeStrip();
  void replaceStrip();
  void dropStrip();
  void followBurn();
  void stepSpring();
  void placeStrip();

  QPointer<UsageStore> usage_;
  UsageMenuListStyle style_;
  UsageReadings readings_;
  QVBoxLayout* stack_ = nullptr;
  QList<QWidget*> children_;
  QList<UsageQuotaCard*> cards_;
  UsageBurnStrip* strip_ = nullptr;
  UsageWindowPips* vendorPips_ = nullptr;
  QLabel* hint_ = nullptr;
  UsageRefreshButton* refresh_ = nullptr;
  // A burn that comes unfolds the strip with a fade; the rows under it move with it.
  SpringValue stripIn_{0.3, 0.85, 0};
  std::optional<UsageBurn> shownBurn_;
  QTimer springTimer_;
  QElapsedTimer springClock_;
};
