// The compact usage summary the menus embed: a quota card per enabled provider, the burn strip
// while the vendor's session runs out in under 30 minutes, a hint when no provider is on and, in
// the navigator style, a poll-now button. The menu-bar style shows the pips of the last three
// session windows and no reset line; the navigator style every window and the reset line. It
// reads the store on each change and writes nothing to it.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "usage/view/usage_readings.h"

class QLabel;
class QVBoxLayout;
class UsageBurnStrip;
class UsageQuotaCard;
class UsageRefreshButton;
class UsageStore;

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

 private:
  void rebuild();
  UsageQuotaCard* vendorCard();

  QPointer<UsageStore> usage_;
  UsageMenuListStyle style_;
  UsageReadings readings_;
  QVBoxLayout* stack_ = nullptr;
  QList<QWidget*> children_;
  QList<UsageQuotaCard*> cards_;
  UsageBurnStrip* strip_ = nullptr;
  QLabel* hint_ = nullptr;
  UsageRefreshButton* refresh_ = nullptr;
};
