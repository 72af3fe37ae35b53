#include "cockpit/view/cockpit_window_view.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "alerts/view/megaphone_sheet_presenter.h"
#include "cockpit/view/cockpit_global_controls.h"
#include "cockpit/view/cockpit_tab_bar.h"
#include "kit/widgets/icon_button.h"
#include "cockpit/view/cockpit_view.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/workbench/right_panel_shell.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "worktrees/view/worktree_workbench_view.h"
#include "scm/view/right_panel_content.h"
#include "tendrel/view/tendrel_preflight_sheet.h"
#include "worktrees/workspace_store.h"
#include "alerts/window_watch.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/live_matching.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "worktrees/view/worktree_sheet.h"
#include "cockpit/view/cockpit_preflight_presenter.h"
#include "usage/usage_store.h"

QString CockpitWindowView::rawValue(Tab tab) {
  switch (tab) {
    case Tab::workbench: return QStringLiteral("workbench");
    case Tab::sessions: return QStringLiteral("sessions");
    case Tab::report: return QStringLiteral("report");
  }
  return {};
}

std::optional<CockpitWindowView::Tab> CockpitWindowView::tabFromRaw(const QString& raw) {
  for (Tab tab : allTabs)
    if (rawValue(tab) == raw) return tab;
  return std::nullopt;
}

QString CockpitWindowView::titleKey(Tab tab) {
  switch (tab) {
    case Tab::workbench: return QStringLiteral("Workbench Title");
    case Tab::sessions: return QStringLiteral("Sessions Title");
    case Tab::report: return QStringLiteral("Report Title");
  }
  return {};
}

QString CockpitWindowView::symbol(Tab tab) {
  switch (tab) {
    case Tab::workbench: return QStringLiteral("steeringwheel");
    case Tab::sessions: return QStringLiteral("clock.arrow.circlepath");
    case Tab::report: return QStringLiteral("chart.bar.doc.horizontal");
  }
  return {};
}

CockpitWindowView::CockpitWindowView(CockpitStore* store, WindowWatch* windowWatch, Slots slots, CockpitViewStores stores,
                                     QWidget* parent)
    : QWidget(parent), store_(store), windowWatch_(windowWatch), slots_(std::move(slots)), stores_(stores) {
  setObjectName(QStringLiteral("cockpitWindowView"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(buildTabBar(windowWatch));
  column->addWidget(HairlineDivider::make(this));
  stack_ = new QStackedWidget(this);
  stack_->addWidget(buildWorkbench());
  column->addWidget(stack_, 1);
  if (windowWatch)
    connect(windowWatch, &WindowWatch::walkieSheetRequestedChanged, this, &CockpitWindowView::presentBroadcastSheet);
  megaphoneSheets_ = new MegaphoneSheetPresenter(this, windowWatch, [this] { return usage_.data(); });
  if (store) connect(&store->worktrees(), &CardWorktrees::worktreePromptChanged, this, &CockpitWindowView::presentWorktreeSheet);
  preflight_ = new CockpitPreflightPresenter(store, this);
  paintTabs();
  syncStore();
}

// The three columns: the navigator, the worktree workbench (its pages hold the window's one
// cockpit view, kept to the selected worktree or over every card), and the right panel's explorer
// and source-control tabs, which list through the shell's worktree store.
QWidget* CockpitWindowView::buildWorkbench() {
  cockpit_ = new CockpitView(store_, stores_, std::nullopt, false);
  CockpitStore* store = store_;
  const NavigatorCockpitParts parts{.registry = &store->registry(),
                                    .live = &store->live(),
                                    .poll = &store->poll(),
                                    .restore = &store->restore(),
                                    .layout = &store->layout(),
                                    .births = &store->births(),
                                    .drawers = &store->drawers(),
                                    .names = &store->names(),
                                    .titles = &store->cardTitles(),
                                    .context = &store->context(),
                                    .stores = &store->userStores(),
                                    .forks = &store->forks(),
                                    .handoffs = &store->handoffs(),
                                    .worktreeCards = &store->worktrees(),
                                    .lifecycle = &store->lifecycle(),
                                    .reopen = &store->reopen(),
                                    .focus = &store->focus()};
  CockpitView* cards = cockpit_;
  const auto centre = [this, parts, store, cards](WorktreeStore* worktrees, QWidget* parent) {
    centre_ = new WorktreeWorkbenchView(parts, &store->worktrees(), worktrees,
                                        {cards, [cards](bool chrome) { cards->setShellChrome(chrome); },
                                         [cards](const std::optional<QString>& path) { cards->setWorktreePathFilter(path); }},
                                        parent);
    return static_cast<QWidget*>(centre_);
  };
  RightPanelContent* content = nullptr;
  workbench_ = new WorkbenchShellView(parts, usage_, centre, [store, &content](WorktreeStore* worktrees, QWidget* parent) {
    content = new RightPanelContent(&store->userStores().workspaces, worktrees, &store->registry(), &store->live(), parent);
    content->followCardFocus(&store->focus());
    return content;
  }, stack_);
  workbench_->rightPanel()->setWorkspace(&store->userStores().workspaces);
  workbench_->rightPanel()->onScreenChanged = [content = QPointer<RightPanelContent>(content)](bool onScreen) {
    if (content) content->setOnScreen(onScreen);
  };
  WorktreeWorkbenchView* view = centre_;
  workbench_->onWorktreePath = [view](const std::optional<QString>& path) { view->setWorktreePath(path); };
  view->setWorktreePath(workbench_->selectedWorktreePath());
  // The all-cards page: its toolbar toggle, and a team made from the selection bar opens it.
  NavigatorToolbarButton* allCards = workbench_->navigator()->addToolbarButton(
      QStringLiteral("rectangle.grid.2x2"), localized(QStringLiteral("Workbench All Cards Hint")),
      localized(QStringLiteral("Workbench All Cards")), [view] { view->setAllCardsShown(!view->allCardsShown()); });
  // A newcomer looks here for where sessions start: the button's hint names it and says so. It has
  // no tooltip of its own, which would show beside the hint.
  allCards->setAccessibleName(localized(QStringLiteral("Workbench All Cards")));
  view->onAllCardsChanged = [allCards](bool shown) { allCards->setActive(shown); };
  view->setAllCardsToggle(allCards);
  cockpit_->onTeamCreated = [view] { view->setAllCardsShown(true); };
  pages_.insert(int(Tab::workbench), workbench_);
  return workbench_;
}

QWidget* CockpitWindowView::buildTabBar(WindowWatch* windowWatch) {
  auto* bar = new CockpitTabBar(this);
  bar->setObjectName(QStringLiteral("tabBar"));
  QHBoxLayout* row = bar->tabRow();
  for (Tab tab : allTabs) {
    auto* button = new QPushButton(localized(titleKey(tab)), bar);
    button->setObjectName(QStringLiteral("tab.") + rawValue(tab));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, tab] { choose(tab); });
    buttons_.insert(int(tab), button);
    row->addWidget(button);
  }
  row->addStretch(1);
  controls_ = new CockpitGlobalControls(store_, windowWatch, bar);
  controls_->setPairingAction(slots_.openMobilePairing);
  pairingButton_ = controls_->pairing();
  bar->setControls(controls_);
  return bar;
}

QWidget* CockpitWindowView::makePage(Tab tab) {
  const auto& factory = tab == Tab::sessions ? slots_.makeSessionsPage : slots_.makeReportPage;
  QWidget* page = factory ? factory(stack_) : nullptr;
  // Without its subsystem a page is left empty.
  if (!page) page = new QWidget(stack_);
  page->setObjectName(QStringLiteral("page.") + rawValue(tab));
  return page;
}

void CockpitWindowView::choose(Tab tab) {
  if (!pages_.contains(int(tab))) {
    QWidget* page = makePage(tab);
    pages_.insert(int(tab), page);
    stack_->addWidget(page);
  }
  tab_ = tab;
  stack_->setCurrentWidget(pages_.value(int(tab)));
  paintTabs();
  syncStore();
}

void CockpitWindowView::syncStore() {
  if (!store_) return;
  store_->layout().setCockpitTabVisible(tab_ == Tab::workbench);
  if (tab_ != Tab::workbench) store_->focus().setSelectionMode(false);
}

void CockpitWindowView::paintTabs() {
  for (Tab tab : allTabs) {
    QPushButton* button = buttons_.value(int(tab));
    const bool chosen = tab == tab_;
    button->setFont(DisplayFonts::system(12, chosen ? QFont::DemiBold : QFont::Normal));
    const QColor text = chosen ? Theme::Colors::textPrimary() : Theme::Colors::textSecondary();
    const QColor fill = chosen ? Theme::Colors::rowFill() : QColor(Qt::transparent);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 6px;"
                                         " padding: 7px 12px; }")
                              .arg(text.name(QColor::HexArgb), fill.name(QColor::HexArgb)));
  }
}

void CockpitWindowView::presentBroadcastSheet() {
  if (!windowWatch_) return;
  if (!windowWatch_->walkieSheetRequested()) {
    if (broadcastSheet_) broadcastSheet_->close();
    return;
  }
  if (broadcastSheet_ || !slots_.makeBroadcastSheet) return;
  broadcastSheet_ = slots_.makeBroadcastSheet(this);
  if (!broadcastSheet_) return;
  QPointer<WindowWatch> watch = windowWatch_;
  connect(broadcastSheet_, &QDialog::finished, this, [watch] { if (watch) watch->setWalkieSheetRequested(false); });
  broadcastSheet_->setAttribute(Qt::WA_DeleteOnClose);
  broadcastSheet_->open();
}

TendrelPreflightSheet* CockpitWindowView::preflightSheet() const { return preflight_->sheet(); }

WorktreeSheet* CockpitWindowView::worktreeSheet() const { return qobject_cast<WorktreeSheet*>(worktreeSheet_.data()); }

namespace {

// The sheet answers a close with its cancel callback and never hides itself: it is ended here.
void endWorktreeSheet(const QPointer<QDialog>& sheet) {
  if (!sheet || !sheet->isVisible()) return;
  sheet->done(QDialog::Rejected);
  sheet->deleteLater();
}

}  // namespace

void CockpitWindowView::presentWorktreeSheet() {
  if (!store_) return;
  const std::optional<GitRepo> repo = store_->worktrees().worktreePrompt();
  // A sheet of another repository gives way to the one now asked for.
  endWorktreeSheet(worktreeSheet_);
  if (!repo) return;
  auto* sheet = new WorktreeSheet(*repo, {}, std::nullopt, this);
  worktreeSheet_ = sheet;
  QPointer<CockpitStore> store = store_;
  QPointer<QDialog> shown(sheet);
  sheet->onCancel = [store, shown] {
    endWorktreeSheet(shown);
    if (store) store->worktrees().setWorktreePrompt(std::nullopt);
  };
  sheet->onCreate = [store, shown](const WorktreeIntent& intent) {
    endWorktreeSheet(shown);
    if (store) store->worktrees().createWorktree(intent, CockpitPrefs::Program::agent);
  };
  sheet->open();
}

void CockpitWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  syncStore();
  QTimer::singleShot(0, this, &CockpitWindowView::logTabs);
  // The alarm learns the usage window's next reset each time the cockpit comes on screen.
  if (!windowWatch_) return;
  if (usage_) windowWatch_->setLastKnownResetAt(usage_->claude().sessionResetsAt);
  windowWatch_->armIfPending();
}

// Where each tab button and the phone pairing button sit on the screen once the window is laid
// out (desktop tests click them).
void CockpitWindowView::logTabs() {
  DebugLog::Fields fields;
  const auto add = [&fields](const QString& name, const QWidget* button) {
    if (!button || !button->isVisible()) return;
    const QPoint at = button->mapToGlobal(button->rect().center());
    fields.append({name, QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
  };
  for (Tab tab : allTabs) add(rawValue(tab), buttons_.value(int(tab)));
  add(QStringLiteral("qrcode"), pairingButton_);
  DebugLog::event(QStringLiteral("cockpit_tabs"), fields);
}

UsageStore* CockpitWindowView::usage() const { return usage_.data(); }

void CockpitWindowView::setUsage(UsageStore* usage) {
  usage_ = usage;
  // The workbench was built before the store came: its navigator's usage strip takes it now.
  if (workbench_) workbench_->navigator()->usageFooter()->setUsage(usage);
}
