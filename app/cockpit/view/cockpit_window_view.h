// The cockpit window's content: a tab bar (workbench, sessions, report, then the global controls)
// over the page of the chosen tab. The workbench page is the three-column workbench shell with
// the worktree workbench in its centre, which holds the window's one cockpit view; the sessions and report
// pages are made by their factories the first time their tab is chosen and kept from then on. It
// tells the store whether the card page is in front, and shows the broadcast sheet while the
// usage-window alarm asks for it, the worktree sheet while the store's `worktreePrompt` holds a
// repository, and the preflight sheet while the store's `pendingPreflight` holds a request.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "cockpit/view/cockpit_view_stores.h"

class CockpitGlobalControls;
class MegaphoneSheetPresenter;
class UsageStore;
class CockpitStore;
class CockpitView;
class CockpitPreflightPresenter;
class TendrelPreflightSheet;
class QPushButton;
class QStackedWidget;
class WindowWatch;
class WorkbenchShellView;
class WorktreeSheet;
class WorktreeWorkbenchView;

class CockpitWindowView : public QWidget {
  Q_OBJECT
 public:
  enum class Tab { workbench, sessions, report };
  static constexpr std::array<Tab, 3> allTabs{Tab::workbench, Tab::sessions, Tab::report};
  static QString rawValue(Tab tab);
  static std::optional<Tab> tabFromRaw(const QString& raw);
  static QString titleKey(Tab tab);
  static QString symbol(Tab tab);

  // Pages and sheets that later subsystems provide; none shows an empty page.
  struct Slots {
    std::function<QWidget*(QWidget* parent)> makeSessionsPage;
    std::function<QWidget*(QWidget* parent)> makeReportPage;
    std::function<QDialog*(QWidget* parent)> makeBroadcastSheet;
    std::function<void()> openMobilePairing;
  };

  // `stores` go to the card page (they outlive the window).
  CockpitWindowView(CockpitStore* store, WindowWatch* windowWatch, Slots slots, CockpitViewStores stores,
                    QWidget* parent = nullptr);

  Tab tab() const { return tab_; }
  void choose(Tab tab);
  QPushButton* tabButton(Tab tab) const { return buttons_.value(int(tab)); }
  CockpitView* cockpitView() const { return cockpit_; }
  CockpitGlobalControls* globalControls() const { return controls_; }
  WorkbenchShellView* workbench() const { return workbench_; }
  WorktreeWorkbenchView* workbenchCentre() const { return centre_; }
  QWidget* page(Tab tab) const { return pages_.value(int(tab)); }
  QDialog* broadcastSheet() const { return broadcastSheet_; }
  MegaphoneSheetPresenter* megaphoneSheets() const { return megaphoneSheets_; }
  // The app's usage store, handed over at each show (the usage-window alarm reads it); weak.
  UsageStore* usage() const;
  void setUsage(UsageStore* usage);
  // The worktree sheet on screen, or none.
  WorktreeSheet* worktreeSheet() const;
  // The preflight sheet on screen, or none.
  TendrelPreflightSheet* preflightSheet() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildTabBar(WindowWatch* windowWatch);
  QWidget* buildWorkbench();
  QWidget* makePage(Tab tab);
  void syncStore();
  void paintTabs();
  void logTabs();
  void presentBroadcastSheet();
  void presentWorktreeSheet();

  QPointer<CockpitStore> store_;
  QPointer<UsageStore> usage_;
  QPointer<WindowWatch> windowWatch_;
  Slots slots_;
  CockpitViewStores stores_;
  Tab tab_ = Tab::workbench;
  QHash<int, QPushButton*> buttons_;
  QWidget* pairingButton_ = nullptr;
  CockpitGlobalControls* controls_ = nullptr;
  QHash<int, QWidget*> pages_;
  QStackedWidget* stack_ = nullptr;
  CockpitView* cockpit_ = nullptr;
  WorkbenchShellView* workbench_ = nullptr;
  WorktreeWorkbenchView* centre_ = nullptr;
  QPointer<QDialog> broadcastSheet_;
  QPointer<QDialog> worktreeSheet_;
  MegaphoneSheetPresenter* megaphoneSheets_ = nullptr;
  CockpitPreflightPresenter* preflight_ = nullptr;
};
