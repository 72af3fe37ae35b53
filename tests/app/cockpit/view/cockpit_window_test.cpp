// The cockpit window offscreen: the activity records of open, focus and close, the poll holder,
// the tabs with stub pages and a stub broadcast sheet, the saved frame, the active terminal, and
// Tab through the Report tab's header and page.
#include <QApplication>
#include <QTest>
#include <QHoverEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/navigator_hint_center.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "navigation/view/footer/navigator_usage_popover.h"
#include "navigation/view/navigator_toolbar_button.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "worktrees/view/worktree_workbench_view.h"
#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit_fixture.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_frame.h"
#include "cockpit/view/cockpit_window_view.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_sidebar.h"
#include "navigation/view/workbench/right_panel_shell.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "scm/view/right_panel_content.h"
#include "worktrees/workspace_store.h"
#include "report/session_activity_recorder.h"
#include "alerts/alert_center.h"
#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/widgets/icon_button.h"
#include "report/report_store.h"
#include "report/view/report_filter_bar.h"
#include "report/view/report_tab_page.h"
#include "../../report/report_paper_fixture.h"

class CockpitWindowTest : public CockpitFixture {
 protected:
  // The "st" values of the cockpit records of every month's activity file, oldest month first:
  // the records go to the month of their own moment, which need not be the month the test reads.
  static QStringList recordedStates() {
    QStringList states;
    const QDir folder(testenv::home() + QStringLiteral("/.ambrel/activity"));
    for (const QString& name : folder.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name))
      for (const QByteArray& line : testenv::readFile(folder.filePath(name)).split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value(QStringLiteral("k")).toString() == QLatin1String("ck"))
          states.append(record.value(QStringLiteral("st")).toString());
      }
    return states;
  }
  static bool recorded(const QStringList& states) {
    return testenv::waitUntil([&] { return recordedStates() == states; }, std::chrono::seconds(10));
  }
};

TEST_F(CockpitWindowTest, RecordsStateChangesOnceAndHoldsThePollWhileOpen) {
  SessionActivityRecorder recorder;
  CockpitOverlayController controller;
  controller.setActivity(&recorder);
  WindowWatch watch;
  using Holder = CockpitPoll::PollHolder;
  AlertCenter::shared().record(AlertKind::sessionFinished, QStringLiteral("done"));
  ASSERT_EQ(AlertCenter::shared().unreadCount(), 1);
  controller.show(nullptr, nullptr, &watch, true);
  EXPECT_EQ(AlertCenter::shared().unreadCount(), 0) << "opening the window reads the alerts";
  controller.show(nullptr, nullptr, &watch, true);
  EXPECT_TRUE(recorded({"focus"})) << recordedStates().join(',').toStdString();
  EXPECT_TRUE(controller.store().poll().pollHolders().contains(Holder::cockpitWindow));
  EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("Cockpit"));

  controller.window()->showMinimized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorded({"focus", "closed"})) << recordedStates().join(',').toStdString();
  EXPECT_TRUE(controller.store().poll().pollHolders().contains(Holder::cockpitWindow)) << "minimised keeps ticking fast";

  controller.show(nullptr, nullptr, &watch, true);
  EXPECT_TRUE(recorded({"focus", "closed", "focus"})) << recordedStates().join(',').toStdString();
  controller.store().focus().setSelectionMode(true);
  controller.closeWindow();
  EXPECT_TRUE(recorded({"focus", "closed", "focus", "closed"})) << recordedStates().join(',').toStdString();
  EXPECT_FALSE(controller.store().poll().pollHolders().contains(Holder::cockpitWindow));
  EXPECT_FALSE(controller.store().focus().selectionMode());
  EXPECT_FALSE(controller.window()->isVisible());
  QTest::qWait(CockpitOverlayController::kActivationSettleMs + 200);
  EXPECT_EQ(recordedStates(), (QStringList{"focus", "closed", "focus", "closed"})) << "nothing trails the close";
  const CockpitWindow* first = controller.window();
  controller.show(nullptr, nullptr, &watch, true);
  EXPECT_EQ(controller.window(), first) << "closing only hides the window";
}

TEST_F(CockpitWindowTest, EachShowHandsOverTheUsageHistoryAndTheUsageStore) {
  CockpitOverlayController controller;
  WindowWatch watch;
  UsageStore usage(UsageStore::Seams::inert());
  controller.show(usage.history(), &usage, &watch, false);
  EXPECT_EQ(controller.store().context().usageHistory(), usage.history());
  EXPECT_EQ(controller.windowView()->usage(), &usage);
  // The workbench is built before the store is handed over: the navigator's usage strip takes it
  // too, and its click opens the usage list.
  NavigatorUsageFooter* footer = controller.windowView()->workbench()->navigator()->usageFooter();
  QTest::mouseClick(footer, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_TRUE(footer->popoverOpen());
  if (footer->popover()) footer->popover()->hide();
  {
    UsageStore other(UsageStore::Seams::inert());
    controller.show(other.history(), &other, &watch, false);
    EXPECT_EQ(controller.store().context().usageHistory(), other.history());
  }
  // Held weakly: a store that is gone reads as none.
  EXPECT_EQ(controller.store().context().usageHistory(), nullptr);
  EXPECT_EQ(controller.windowView()->usage(), nullptr);
  controller.show(usage.history(), &usage, &watch, false);
  EXPECT_EQ(controller.store().context().usageHistory(), usage.history());
}

TEST_F(CockpitWindowTest, TabsMakeTheirPagesOnceAndTellTheStore) {
  CockpitStore store;
  WindowWatch watch;
  int reportPages = 0;
  int sheets = 0;
  CockpitWindowView::Slots slots;
  slots.makeReportPage = [&](QWidget* parent) {
    ++reportPages;
    return new QWidget(parent);
  };
  slots.makeBroadcastSheet = [&](QWidget* parent) {
    ++sheets;
    return new QDialog(parent);
  };
  CockpitWindowView view(&store, &watch, slots, viewStores.cockpit());
  view.show();
  EXPECT_EQ(view.tab(), CockpitWindowView::Tab::workbench);
  EXPECT_TRUE(store.layout().cockpitTabVisible());
  store.focus().setSelectionMode(true);
  view.tabButton(CockpitWindowView::Tab::report)->click();
  EXPECT_FALSE(store.layout().cockpitTabVisible());
  EXPECT_FALSE(store.focus().selectionMode());
  view.tabButton(CockpitWindowView::Tab::sessions)->click();
  ASSERT_NE(view.page(CockpitWindowView::Tab::sessions), nullptr) << "an empty page without its subsystem";
  view.tabButton(CockpitWindowView::Tab::report)->click();
  EXPECT_EQ(reportPages, 1);
  view.tabButton(CockpitWindowView::Tab::workbench)->click();
  EXPECT_TRUE(store.layout().cockpitTabVisible());
  EXPECT_FALSE(store.focus().selectionMode()) << "coming back does not restore the mode";

  watch.setWalkieSheetRequested(true);
  ASSERT_NE(view.broadcastSheet(), nullptr);
  watch.setWalkieSheetRequested(true);
  EXPECT_EQ(sheets, 1);
  view.broadcastSheet()->reject();
  EXPECT_FALSE(watch.walkieSheetRequested()) << "closing the sheet clears the request";

  for (CockpitWindowView::Tab tab : CockpitWindowView::allTabs)
    EXPECT_EQ(CockpitWindowView::tabFromRaw(CockpitWindowView::rawValue(tab)), tab);
  EXPECT_FALSE(CockpitWindowView::tabFromRaw(QStringLiteral("Workbench")));
}

TEST_F(CockpitWindowTest, ASavedFrameIsUsedOnlyWhenItIsAGeometryOnAScreen) {
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect centred = CockpitWindowFrame::centred(available);
  EXPECT_EQ(centred.center(), available.center());
  QSettings settings;
  {
    CockpitWindow window;
    EXPECT_FALSE(CockpitWindowFrame::restore(window, settings));
    EXPECT_EQ(window.geometry(), centred);
  }
  settings.setValue(QLatin1String(CockpitWindowFrame::kSettingsKey), QByteArray("not a geometry"));
  {
    CockpitWindow window;
    EXPECT_FALSE(CockpitWindowFrame::restore(window, settings));
    EXPECT_EQ(window.geometry(), centred);
  }
  {
    CockpitWindow window;
    window.setGeometry(available.right() + 5000, available.bottom() + 5000, 600, 400);
    CockpitWindowFrame::save(window, settings);
  }
  {
    CockpitWindow window;
    EXPECT_FALSE(CockpitWindowFrame::restore(window, settings)) << "off every screen";
    EXPECT_EQ(window.geometry(), centred);
  }
  EXPECT_TRUE(CockpitWindowFrame::onSomeScreen(QRect(available.right() - 50, 10, 600, 400), {available}));
  EXPECT_FALSE(CockpitWindowFrame::onSomeScreen(QRect(available.right() - 10, 10, 600, 400), {available}));
}

TEST_F(CockpitWindowTest, FocusInACardsTerminalMakesItTheActiveTerminal) {
  CockpitOverlayController controller;
  WindowWatch watch;
  CockpitStore& store = controller.store();
  store.births().pickFolder = [this](const QString&) -> std::optional<QString> { return folder(QStringLiteral("focus")); };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* shell = store.registry().sessions().first();
  controller.show(nullptr, nullptr, &watch, true);
  QWidget* terminal = nullptr;
  ASSERT_TRUE(testenv::waitUntil([&] { return (terminal = CardTerminalViews::shown(*shell->terminal())); }, std::chrono::seconds(5)));
  ASSERT_TRUE(terminal->window() == controller.window());
  QApplication::setActiveWindow(controller.window());
  // The new card takes the keyboard by itself; it is taken away to see a focus-in mark it active.
  ASSERT_TRUE(testenv::waitUntil([&] { return controller.window()->focusWidget() == terminal; }, std::chrono::seconds(5)));
  terminal->clearFocus();
  store.focus().setActiveTerminal(std::nullopt);
  terminal->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(testenv::waitUntil([&] { return store.focus().activeTerminal() == shell->id(); }, std::chrono::seconds(5)));

  QWidget other;
  auto* field = new QLineEdit(&other);
  other.show();
  QApplication::setActiveWindow(&other);
  field->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(store.focus().activeTerminal(), shell->id()) << "focus in another window changes nothing";
}

// At the window's narrowest the tab bar's right end, the keep-awake panel, lies wholly inside
// the window, in either language.
TEST_F(CockpitWindowTest, TheKeepAwakePanelIsWhollyShownAtTheNarrowestWindow) {
  CockpitStore store;
  WindowWatch watch;
  CockpitWindowView view(&store, &watch, {}, viewStores.cockpit());
  view.resize(CockpitWindowFrame::kMinimumSize);
  view.show();
  QWidget* panel = nullptr;
  for (QWidget* child : view.findChildren<QWidget*>())
    if (child->metaObject()->className() == QByteArray("SleepGuardPanel")) panel = child;
  ASSERT_NE(panel, nullptr);
  for (const UILanguage language : {UILanguage::english, UILanguage::portuguese}) {
    LocalizationManager::shared().setCurrentLanguage(language);
    QCoreApplication::processEvents();
    view.resize(CockpitWindowFrame::kMinimumSize);
    QCoreApplication::processEvents();
    const QRect shown(panel->mapTo(&view, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(view.rect().contains(shown)) << "panel at " << shown.x() << "+" << shown.width() << " in "
                                             << view.width();
    EXPECT_GE(panel->width(), panel->sizeHint().width());
    EXPECT_LE(view.minimumSizeHint().width(), CockpitWindowFrame::kMinimumSize.width()) << "the window could not be this narrow";
  }
  // Wide, the panel shares the tabs' line.
  view.resize(1200, 700);
  QCoreApplication::processEvents();
  const QWidget* tab = view.tabButton(CockpitWindowView::Tab::workbench);
  EXPECT_LT(panel->mapTo(&view, QPoint(0, 0)).y(), tab->mapTo(&view, QPoint(0, tab->height())).y());
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}

TEST_F(CockpitWindowTest, TheWorkbenchPageKeepsTheCardsToTheSelectedWorktree) {
  auto store = makeStore();
  const QString tree = folder(QStringLiteral("tree"));
  CockpitSession* inside = openShell(*store, tree);
  CockpitSession* outside = openShell(*store, folder(QStringLiteral("elsewhere")));
  ASSERT_TRUE(inside && outside);
  WorkspaceStore& workspaces = store->userStores().workspaces;
  workspaces.switchToWorkspace(workspaces.createWorkspace(QStringLiteral("window")).id);
  WindowWatch watch;
  CockpitWindowView view(store.get(), &watch, {}, viewStores.cockpit());
  view.resize(1400, 800);
  view.show();
  ASSERT_NE(view.workbench(), nullptr);
  EXPECT_EQ(view.page(CockpitWindowView::Tab::workbench), view.workbench());
  ASSERT_NE(view.workbenchCentre(), nullptr);
  EXPECT_EQ(view.workbench()->centre(), view.workbenchCentre());
  EXPECT_EQ(view.workbenchCentre()->grid(), view.cockpitView()) << "the one card grid lives in the centre";
  const auto* content = qobject_cast<RightPanelContent*>(view.workbench()->rightPanel()->content());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->shownRoute(), RightPanelRoute::explorer);
  EXPECT_TRUE(content->sourceControl() && content->explorer()) << "both tabs over the one file store";
  const auto settled = [&] { return QTest::qWaitFor([&] { return !view.workbenchCentre()->pending(); }); };
  ASSERT_TRUE(settled());
  EXPECT_EQ(view.cockpitView()->shownSessions().size(), 2) << "no project yet: every awake card";
  const std::optional<WorkspaceProject> project = workspaces.addProject(tree);
  ASSERT_TRUE(project);
  workspaces.selectWorktree(tree, project->id);
  ASSERT_TRUE(settled());
  EXPECT_EQ(view.cockpitView()->shownSessions(), QList<CockpitSession*>{inside});
  EXPECT_TRUE(view.cockpitView()->shellChrome());
  workspaces.selectWorktree(std::nullopt, project->id);
  ASSERT_TRUE(settled());
  EXPECT_EQ(view.workbenchCentre()->page(), WorktreeWorkbenchView::Page::worktrees);
  // The toolbar's all-cards button brings every card back, standalone.
  NavigatorToolbarButton* allCards = view.workbench()->navigator()->toolbarButton(QStringLiteral("rectangle.grid.2x2"));
  ASSERT_NE(allCards, nullptr);
  // The grid alone tells a newcomer nothing: the button is named, and its one hint says the starts
  // are there; no tooltip of its own shows beside that hint.
  EXPECT_EQ(allCards->accessibleName(), localized("Workbench All Cards"));
  EXPECT_TRUE(allCards->toolTip().isEmpty()) << allCards->toolTip().toStdString();
  QHoverEvent hover(QEvent::HoverMove, QPointF(5, 5), QPointF(5, 5), QPointF(4, 4));
  QCoreApplication::sendEvent(allCards, &hover);
  const std::optional<NavigatorHintCenter::Payload> hint = NavigatorHintCenter::shared().pending();
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->title, localized("Workbench All Cards"));
  EXPECT_TRUE(hint->text.contains(localized("Cockpit New Session"))) << hint->text.toStdString();
  NavigatorHintCenter::shared().hideNow();
  allCards->click();
  ASSERT_TRUE(settled());
  EXPECT_TRUE(allCards->active());
  EXPECT_EQ(view.cockpitView()->shownSessions().size(), 2);
  EXPECT_FALSE(view.cockpitView()->shellChrome());
}

// In the default 1180-point window a wide Teams sidebar on the All Cards page narrows to the room
// the cards leave it instead of pushing the navigator and the right panel out of the row.
TEST_F(CockpitWindowTest, AWideTeamsSidebarLeavesTheSideColumnsInTheDefaultWindow) {
  auto store = makeStore();
  ASSERT_TRUE(openShell(*store, folder(QStringLiteral("one"))));
  WorkspaceStore& workspaces = store->userStores().workspaces;
  workspaces.switchToWorkspace(workspaces.createWorkspace(QStringLiteral("window")).id);
  for (const int stored : {460, 300, 210}) {
    SCOPED_TRACE(stored);
    QSettings().setValue(SidebarWidth::kKey, stored);
    WindowWatch watch;
    CockpitWindowView view(store.get(), &watch, {}, viewStores.cockpit());
    view.resize(CockpitWindowFrame::kContentSize);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.workbench()->navigator()->toolbarButton(QStringLiteral("rectangle.grid.2x2"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.workbenchCentre()->pending(); }));
    GroupSidebar* sidebar = view.cockpitView()->teamsSidebar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebar && sidebar->isVisible(); }));
    QCoreApplication::processEvents();
    // The cards' minimum leaves the right panel a little narrower than stored, never hidden.
    const WorkbenchColumnFit fit = view.workbench()->columnFit();
    EXPECT_EQ(fit.navigator, 260);
    EXPECT_GE(fit.rightPanel, WorkbenchColumnFit::sideMinimum) << "cockpit min " << view.cockpitView()->minimumSizeHint().width();
    EXPECT_TRUE(view.workbench()->navigator()->isVisible());
    EXPECT_TRUE(view.workbench()->rightPanel()->isVisible());
    EXPECT_LE(sidebar->width(), stored);
    EXPECT_GE(sidebar->width(), SidebarWidth::kNarrowest);
    EXPECT_LE(sidebar->geometry().right(), view.cockpitView()->width()) << "the sidebar fits in the cockpit";
    EXPECT_GE(view.cockpitView()->width(), view.cockpitView()->minimumSizeHint().width()) << "the cards keep their minimum";
    EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toInt(), stored) << "giving way stores nothing";
  }
}

// On the Report tab, Tab from the first tab walks the header's icon buttons (the disabled pairing
// button passed over) and on into the page as far as Export PDF; Space on the focused bell asks for
// the channels sheet.
TEST_F(CockpitWindowTest, TabWalksTheReportTabsHeaderButtonsAndReachesExportPdf) {
  CockpitStore store;
  WindowWatch watch;
  CockpitWindowView::Slots slots;
  const ReportSnapshot report = reportpaper::snapshot({.days = 2, .sessions = 3});
  slots.makeReportPage = [report](QWidget* parent) -> QWidget* {
    auto* held = new ReportStore(ReportInputs{});
    held->build = [report](const ReportStore::BuildInputs&) { return report; };
    auto* page = new ReportTabPage(held, nullptr, parent);
    held->setParent(page);
    return page;
  };
  CockpitWindowView view(&store, &watch, slots, viewStores.cockpit());
  view.resize(1400, 800);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  view.tabButton(CockpitWindowView::Tab::report)->click();
  auto* page = qobject_cast<ReportTabPage*>(view.page(CockpitWindowView::Tab::report));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return page->exportButton()->isEnabled(); }));

  QWidget* first = view.tabButton(CockpitWindowView::Tab::workbench);
  first->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(view.focusWidget(), first);
  QStringList reached;
  IconButton* bell = nullptr;
  for (int step = 0; step < 40 && view.focusWidget() != page->exportButton(); ++step) {
    QTest::keyClick(view.focusWidget(), Qt::Key_Tab);
    QWidget* now = view.focusWidget();
    ASSERT_NE(now, nullptr);
    reached << now->objectName();
    if (now->objectName() == QLatin1String("bellButton")) bell = qobject_cast<IconButton*>(now);
  }
  const qsizetype broadcast = reached.indexOf("broadcastButton");
  EXPECT_GE(broadcast, 0) << reached.join(',').toStdString();
  EXPECT_EQ(reached.mid(broadcast, 3), (QStringList{"broadcastButton", "bellButton", "vaultsButton"}))
      << reached.join(',').toStdString();
  EXPECT_FALSE(reached.contains("pairingButton")) << "disabled without a phone server";
  EXPECT_LT(reached.indexOf("vaultsButton"), reached.indexOf("reportRange")) << reached.join(',').toStdString();
  EXPECT_EQ(view.focusWidget(), page->exportButton()) << reached.join(',').toStdString();

  ASSERT_NE(bell, nullptr);
  bell->setFocus(Qt::TabFocusReason);
  QTest::keyClick(bell, Qt::Key_Space);
  EXPECT_TRUE(watch.configSheetRequested());
}
