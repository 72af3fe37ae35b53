// The card's last row: the badges, the process state with what can be done about it, the time
// worked and waited, the usage of the card's process, and the free lanes kept for the
// supervisor's instrument. Labels shrink to their symbols on a tiny card, which also drops the
// time row and the usage text. A supervised card that is not tiny shows its keep-warm instrument
// in the second lane; a click on it while its cache window is armed opens the cache explainer. A
// double click toggles the card's full view.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "card/view/cache_bar_explainer.h"
#include "card/view/card_badges.h"

class CacheBarView;
class CardFooterLabel;
class CardRelaunch;
struct CardViewParts;
class ContextBarView;
class CardTimeRow;
class CockpitSession;
class ContextProfiles;
class TendrelBottlesView;
class LiveMatching;
class QBoxLayout;
class QLabel;
class QSpacerItem;

class CockpitCardFooter : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBottlesLane = 68;
  static constexpr int kBottlesHeight = 23;

  CockpitCardFooter(CockpitSession* session, const CardViewParts& parts, QWidget* parent = nullptr);

  void setWidthClass(std::optional<double> width);
  void setLook(bool supervised, bool cold);
  // Badges: after a change of a store they read (one environment resolution).
  void refreshBadges();
  // State group: after a change of the session's state or of the live sessions.
  void refreshState();
  // Time row and usage text: after a tick.
  void refreshTick();
  // Context and cache bars: after a change of the session's cache bar.
  void refreshBars();

  const QList<CardBadge>& badges() const { return badges_; }
  CardFooterLabel* stateLabel() const { return state_; }
  CardFooterLabel* settingsButton() const { return settings_; }
  CardFooterLabel* runAgainButton() const { return runAgain_; }
  CardTimeRow* timeRow() const { return time_; }
  QLabel* usageLabel() const { return usage_; }
  // Inserts a widget (a bar) at its place in the row; the footer shows it unless tiny.
  ContextBarView* contextBar() const { return contextBar_; }
  CacheBarView* cacheBar() const { return cacheBar_; }
  // The keep-warm instrument (made on the first refresh of a supervised card) and its open explainer.
  TendrelBottlesView* bottles() const { return bottles_; }
  CacheBarExplainer* bottlesExplainer() const { return bottlesExplainer_; }
  // The items shown now: "badge:<symbol>", "state", "settings", "runAgain", "time", "context",
  // "usage", "cache", "bottles".
  QStringList shownItems() const;

  std::function<void()> onToggleFullView;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void applyWidth();
  QColor tertiary() const;
  void refreshBottles();
  void explainBottles();
  void followBottles();
  CacheBarExplainer::Inputs explainerInputs() const;

  QPointer<CockpitSession> session_;
  QPointer<LiveMatching> live_;
  QPointer<ContextProfiles> context_;
  QPointer<CardRelaunch> relaunches_;
  std::optional<double> width_;
  bool supervised_ = false;
  bool cold_ = false;
  QBoxLayout* row_ = nullptr;
  QList<CardBadge> badges_;
  QList<CardFooterLabel*> badgeLabels_;
  CardFooterLabel* state_ = nullptr;
  CardFooterLabel* settings_ = nullptr;
  CardFooterLabel* runAgain_ = nullptr;
  CardTimeRow* time_ = nullptr;
  ContextBarView* contextBar_ = nullptr;
  QSpacerItem* firstLane_ = nullptr;
  QSpacerItem* secondLane_ = nullptr;
  QLabel* usage_ = nullptr;
  CacheBarView* cacheBar_ = nullptr;
  TendrelBottlesView* bottles_ = nullptr;
  QPointer<CacheBarExplainer> bottlesExplainer_;
  bool timeHasContent_ = false;
  bool usageHasContent_ = false;
  bool tickApplied_ = false;
};
