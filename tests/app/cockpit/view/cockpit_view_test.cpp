// The cockpit view over a real store with real shell cards: what the content area shows, the
// worktree and team filters, the banners, the scroll veil, the header's controls and the one
// widget each card keeps.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit_fixture.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/view/cockpit_card_grid.h"
#include "cockpit/view/cockpit_card_pool.h"
#include "cockpit/view/cockpit_banner.h"
#include "cockpit/view/cockpit_header.h"
#include "cockpit/view/cockpit_option_scroll_overlay.h"
#include "cockpit/view/cockpit_view.h"
#include "kit/widgets/resize_handle.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_sidebar.h"
#include "kit/widgets/step_slider.h"
#include "kit/widgets/symbols.h"
#include "platform/terminal/pty_process.h"
#include "card/cockpit_session.h"
#include "card/view/terminal_host.h"
#include "groups/work_group_store.h"
#include "worktrees/workspace_store.h"
#include "kit/appearance.h"
#include "support/contrast_ratio.h"
#include "support/test_env.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"

namespace {

// Mouse presses a widget receives.
class PressCounter : public QObject {
 public:
  explicit PressCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) ++count;
    return false;
  }
};

}  // namespace

class CockpitViewTest : public CockpitFixture {
 protected:
  static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
};

TEST_F(CockpitViewTest, ContentShowsHintsTheFocusedCardOrTheGrid) {
  auto store = makeStore();
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1000, 700);
  view.show();
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::empty);
  EXPECT_EQ(view.hintTitle(), QStringLiteral("No sessions yet"));

  CockpitSession* shell = openShell(*store, folder(QStringLiteral("one")));
  ASSERT_NE(shell, nullptr);
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid);
  EXPECT_EQ(store->focus().visibleOrder(), QList<QUuid>{shell->id()});

  store->layout().setFocused(QUuid::createUuid());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid) << "a focus naming no card shows the grid";
  EXPECT_EQ(view.grid()->sessions().size(), 1);

  store->layout().setFocused(shell->id());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::focused);

  store->layout().setFocused(std::nullopt);
  shell->deferToSleep();
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::deferredOnly);
  EXPECT_EQ(view.hintTitle(), QStringLiteral("Every session is asleep"));
  store->restore().wakeIfNeeded(shell->id());
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::grid) << "waking the card shows it again";
}

TEST_F(CockpitViewTest, TheWorktreeFilterFollowsLinksButNotSubfolders) {
  auto store = makeStore();
  const QString tree = folder(QStringLiteral("tree"));
  const QString link = testenv::home() + QStringLiteral("/w/link");
  ASSERT_TRUE(QFile::link(tree, link));
  CockpitSession* inside = openShell(*store, folder(QStringLiteral("tree/sub")));
  CockpitSession* linked = openShell(*store, link);
  CockpitSession* same = openShell(*store, tree);
  ASSERT_TRUE(inside && linked && same);
  const QList<CockpitSession*> visible = CockpitView::visibleSessions(*store, tree);
  EXPECT_EQ(visible, (QList<CockpitSession*>{same, linked}));
  EXPECT_EQ(CockpitView::visibleSessions(*store, std::nullopt).size(), 3);
}

TEST_F(CockpitViewTest, HeaderFollowsFocusLayoutAndDensity) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("h")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1000, 700);
  view.show();
  settle();
  CockpitHeader* header = view.header();
  QWidget* picker = header->findChild<QWidget*>(QStringLiteral("layoutPicker"));
  ASSERT_TRUE(picker && picker->isVisible());
  EXPECT_FALSE(header->button(QStringLiteral("backToGrid"))->isVisible());

  store->layout().setFocused(shell->id());
  settle();
  EXPECT_FALSE(picker->isVisible());
  ASSERT_TRUE(header->button(QStringLiteral("backToGrid"))->isVisible());
  header->button(QStringLiteral("backToGrid"))->click();
  EXPECT_FALSE(store->layout().focused());
  EXPECT_TRUE(picker->isVisible());

  EXPECT_FALSE(header->densityControl()->isVisible());
  header->button(QStringLiteral("layout.dynamic"))->click();
  EXPECT_EQ(store->layout().layout(), CockpitLayout::dynamic);
  EXPECT_TRUE(header->densityControl()->isVisible());
  EXPECT_EQ(header->densityControl()->index(), CockpitGrid::rawValue(store->layout().density()));
  Q_EMIT header->densityControl()->indexChanged(2);
  EXPECT_EQ(store->layout().density(), CockpitDensity::five);
  EXPECT_EQ(CockpitHeader::densityForIndex(7), CockpitDensity::four);
  EXPECT_EQ(CockpitHeader::densityForIndex(-1), CockpitDensity::four);
  header->button(QStringLiteral("layout.one"))->click();
  EXPECT_FALSE(header->densityControl()->isVisible());
}

// The chosen grid layout reads in both appearances: its segment in the accent colour, unlike the
// others, as drawn on the screen.
TEST_F(CockpitViewTest, TheChosenLayoutStandsOutInDarkAndLight) {
  const auto commonest = [](const QImage& image, const QRect& region) {
    QHash<QRgb, int> counts;
    for (int y = region.top() + 2; y < region.bottom() - 1; ++y)
      for (int x = region.left() + 2; x < region.right() - 1; ++x) ++counts[image.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > counts.value(best)) best = it.key();
    return QColor::fromRgb(best);
  };
  auto store = makeStore();
  for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
    SCOPED_TRACE(mode == AppearanceMode::dark ? "dark" : "light");
    Appearance::shared().setMode(mode);
    CockpitView view(store.get(), viewStores.cockpit());
    view.resize(1000, 700);
    view.show();
    settle();
    CockpitHeader* header = view.header();
    header->button(QStringLiteral("layout.two"))->click();
    settle();
    QWidget* picker = header->findChild<QWidget*>(QStringLiteral("layoutPicker"));
    ASSERT_TRUE(picker);
    const QImage image = picker->grab().toImage();
    const auto fill = [&](const char* name) {
      const QWidget* segment = header->button(QString::fromLatin1(name));
      return commonest(image, QRect(segment->mapTo(picker, QPoint(0, 0)), segment->size()));
    };
    const QColor chosen = fill("layout.two"), other = fill("layout.four");
    const int apart = std::abs(chosen.red() - other.red()) + std::abs(chosen.green() - other.green()) +
                      std::abs(chosen.blue() - other.blue());
    EXPECT_GE(apart, 90) << chosen.name().toStdString() << " beside " << other.name().toStdString();
    EXPECT_GE(testenv::contrastRatio(chosen, other), 2.0);
  }
  Appearance::shared().setMode(AppearanceMode::light);
}

TEST_F(CockpitViewTest, StartButtonsByMode) {
  auto store = makeStore();
  CockpitView standalone(store.get(), viewStores.cockpit());
  EXPECT_NE(standalone.header()->button(QStringLiteral("teamsToggle")), nullptr);
  for (const char* name : {"newSession", "newAmbrel", "newWorktree", "newShell"})
    EXPECT_NE(standalone.header()->button(QString::fromLatin1(name)), nullptr) << name;
  // The supervised start asks for a folder and parks the launch for its preflight sheet.
  const QString picked = folder(QStringLiteral("supervised"));
  store->births().pickFolder = [picked](const QString&) { return std::optional<QString>(picked); };
  ASSERT_TRUE(standalone.header()->button(QStringLiteral("newAmbrel"))->isEnabled());
  standalone.header()->button(QStringLiteral("newAmbrel"))->click();
  ASSERT_TRUE(store->births().pendingPreflight());
  EXPECT_EQ(*store->births().pendingPreflight(), (TendrelPreflightRequest{picked, AmbrelConfig::standard()}));
  EXPECT_TRUE(store->registry().sessions().isEmpty()) << "no card before the sheet confirms";
  store->births().setPendingPreflight(std::nullopt);
  EXPECT_TRUE(standalone.header()->button(QStringLiteral("newWorktree"))->isEnabled());

  CockpitView embeddedWithoutPath(store.get(), viewStores.cockpit(), std::nullopt, true);
  EXPECT_EQ(embeddedWithoutPath.header()->button(QStringLiteral("teamsToggle")), nullptr);
  EXPECT_NE(embeddedWithoutPath.header()->button(QStringLiteral("newShell")), nullptr);

  const QString tree = folder(QStringLiteral("wt"));
  CockpitView embedded(store.get(), viewStores.cockpit(), tree, true);
  embedded.resize(900, 600);
  embedded.show();
  ASSERT_EQ(embedded.header()->button(QStringLiteral("newShell")), nullptr);
  CockpitSession* earlier = openShell(*store, tree);
  ASSERT_NE(earlier, nullptr);
  embedded.header()->button(QStringLiteral("startShellHere"))->click();
  ASSERT_EQ(store->registry().sessions().size(), 2);
  CockpitSession* opened = store->registry().sessions().first();
  EXPECT_NE(opened, earlier) << "listed first";
  EXPECT_EQ(opened->cwd(), tree);
  EXPECT_EQ(store->layout().focused(), opened->id()) << "shown alone at once";
  EXPECT_EQ(store->focus().activeTerminal(), opened->id());
  const auto workspace = store->userStores().workspaces.active();
  ASSERT_TRUE(workspace.has_value());
  EXPECT_EQ(workspace->focusedSessionId, opened->id()) << "the workspace focuses the new card";
  ASSERT_TRUE(embedded.header()->button(QStringLiteral("startTendrelHere"))->isEnabled());
  embedded.header()->button(QStringLiteral("startTendrelHere"))->click();
  EXPECT_EQ(store->births().pendingPreflight(), (TendrelPreflightRequest{tree, AmbrelConfig::standard()}))
      << "the worktree's supervised start needs no folder dialog";
  EXPECT_EQ(store->registry().sessions().size(), 2);
}

TEST_F(CockpitViewTest, OneWidgetAndOneProcessThroughGridFullViewAndGrid) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("keep")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1000, 700);
  view.show();
  settle();
  CockpitCardView* card = view.pool()->existing(shell->id());
  ASSERT_NE(card, nullptr);
  const auto pid = shell->terminal()->process().processId();
  shell->terminal()->send("echo kept-$((6*7))\r");
  ASSERT_TRUE(eventually([&] { return screenText(*shell).contains(QStringLiteral("kept-42")); }));
  store->layout().enterFullView(shell->id());
  settle();
  EXPECT_EQ(view.pool()->existing(shell->id()), card);
  EXPECT_EQ(card->parentWidget(), view.fullView());
  const QWidget* terminal = card->host()->terminal();
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(&card->host()->terminal()->cardTerminal(), shell->terminal());
  store->layout().setFocused(std::nullopt);
  settle();
  EXPECT_EQ(view.pool()->existing(shell->id()), card);
  EXPECT_EQ(card->parentWidget(), view.grid()->content());
  EXPECT_TRUE(card->isVisible());
  EXPECT_EQ(shell->terminal()->process().processId(), pid);
  EXPECT_TRUE(screenText(*shell).contains(QStringLiteral("kept-42"))) << "the screen survived";
  EXPECT_EQ(card->host()->terminal(), terminal) << "the same view, moved with its card";
}


// The work-group filter over real cards with given matches: one card matched to a session of
// team A, one to a session in no team, one not matched yet.
TEST_F(CockpitViewTest, TheGroupFilterKeepsTheCardsOfItsTeamOrOfNone) {
  auto store = makeStore();
  CockpitSession* inTeam = openShell(*store, folder(QStringLiteral("a")));
  CockpitSession* loose = openShell(*store, folder(QStringLiteral("b")));
  CockpitSession* unmatched = openShell(*store, folder(QStringLiteral("c")));
  ASSERT_TRUE(inTeam && loose && unmatched);
  QHash<QUuid, LiveSession> resolved;
  resolved[inTeam->id()].sessionId = QStringLiteral("session-in-team");
  resolved[loose->id()].sessionId = QStringLiteral("session-loose");
  WorkGroupStore groups(testenv::home() + QStringLiteral("/groups-for-filter"));
  WorkGroup team;
  team.id = QStringLiteral("team-a");
  team.name = QStringLiteral("Alpha");
  team.sessionIds = {QStringLiteral("session-in-team")};
  groups.setGroups({team});
  const QList<CockpitSession*> cards = store->registry().sessions();
  struct Case {
    const char* what;
    GroupFilter filter;
    QList<CockpitSession*> kept;
  };
  const Case cases[] = {
      {"all", GroupFilter::all(), cards},
      {"ungrouped: no team or not matched yet", GroupFilter::ungrouped(), {unmatched, loose}},
      {"the team's matched cards only", GroupFilter::group(QStringLiteral("team-a")), {inTeam}},
      {"a team deleted meanwhile filters nothing", GroupFilter::group(QStringLiteral("gone")), cards},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CockpitView::filteredByGroup(cards, resolved, c.filter, groups), c.kept) << c.what;
}

TEST_F(CockpitViewTest, TheFilterBannerNamesTheFilterAndItsButtonClearsIt) {
  WorkGroup one;
  one.id = QStringLiteral("one");
  one.name = QStringLiteral("Solo");
  one.workspaces = {folder(QStringLiteral("repo"))};
  stores().groups.setGroups({one});
  const auto ungrouped = CockpitView::filterBannerContent(GroupFilter::ungrouped(), 3, stores().groups);
  ASSERT_TRUE(ungrouped);
  EXPECT_EQ(ungrouped->symbol, QStringLiteral("tray"));
  EXPECT_EQ(ungrouped->text, QStringLiteral("Showing 3 sessions without a team"));
  const auto team = CockpitView::filterBannerContent(GroupFilter::group(QStringLiteral("one")), 0, stores().groups);
  ASSERT_TRUE(team);
  EXPECT_EQ(team->symbol, QStringLiteral("folder")) << "one repository";
  EXPECT_EQ(team->text, QStringLiteral("Team Solo: 0 sessions in 1 workspaces"));
  EXPECT_FALSE(CockpitView::filterBannerContent(GroupFilter::all(), 3, stores().groups));
  EXPECT_FALSE(CockpitView::filterBannerContent(GroupFilter::group(QStringLiteral("gone")), 3, stores().groups));

  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("f")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1000, 700);
  view.show();
  settle();
  EXPECT_FALSE(view.filterBanner()->isVisible());
  view.setGroupFilter(GroupFilter::group(QStringLiteral("one")));
  settle();
  EXPECT_EQ(view.content(), CockpitView::Content::deferredOnly) << "a card not matched yet is in no team";
  EXPECT_TRUE(store->focus().visibleOrder().isEmpty());
  ASSERT_TRUE(view.filterBanner()->isVisible());
  EXPECT_EQ(view.filterBanner()->text(), QStringLiteral("Team Solo: 0 sessions in 1 workspaces"));
  view.filterBanner()->button()->click();
  settle();
  EXPECT_EQ(view.groupFilter(), GroupFilter::all());
  EXPECT_FALSE(view.filterBanner()->isVisible());
  EXPECT_EQ(view.content(), CockpitView::Content::grid);
  EXPECT_EQ(store->focus().visibleOrder(), QList<QUuid>{shell->id()});

  CockpitView embedded(store.get(), viewStores.cockpit(), std::nullopt, true);
  embedded.setGroupFilter(GroupFilter::group(QStringLiteral("one")));
  EXPECT_EQ(embedded.shownSessions().size(), 1) << "an embedded view has no team filter";
  EXPECT_TRUE(embedded.filterBanner()->isHidden());
}

TEST_F(CockpitViewTest, TheScrollVeilFollowsTheStoreAndKeepsClicksFromTheCards) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, folder(QStringLiteral("veil")));
  ASSERT_NE(shell, nullptr);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1000, 700);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  settle();
  QWidget* terminal = CardTerminalViews::shown(*shell->terminal());
  ASSERT_NE(terminal, nullptr);
  PressCounter presses(terminal);
  const QPoint onTerminal = terminal->mapTo(&view, terminal->rect().center());
  // Through the window, as a real click: the widget under the point gets it.
  const auto click = [&] { QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, onTerminal); };
  CockpitOptionScrollOverlay* veil = view.optionScrollOverlay();
  EXPECT_FALSE(veil->isVisible());
  store->focus().setOptionScrollOverlay(true);
  ASSERT_TRUE(eventually([&] { return veil->isVisible() && veil->opacity() == 1.0; })) << "faded in";
  EXPECT_EQ(veil->geometry(), view.rect());
  click();
  EXPECT_EQ(presses.count, 0) << "the card under the veil got the click";
  store->focus().setOptionScrollOverlay(false);
  ASSERT_TRUE(eventually([&] { return !veil->isVisible(); })) << "faded out";
  click();
  EXPECT_EQ(presses.count, 1);
}

// No start button is drawn with a clipped label: below the width their labels need they show
// their symbol alone, with the label in the tooltip, and take the labels back when widened.
// The Teams sidebar beside the cards is exactly its shown width from the first layout, whatever
// the cards would like; the handle widens it, and the cockpit then asks its window for that much
// more room rather than squeezing the sidebar.
TEST_F(CockpitViewTest, TheTeamsSidebarIsItsShownWidthBesideTheCardsAndTheHandleWidensIt) {
  QSettings().remove(SidebarWidth::kKey);
  auto store = makeStore();
  for (const char* name : {"one", "two"}) ASSERT_NE(openShell(*store, folder(QString::fromLatin1(name))), nullptr);
  CockpitView view(store.get(), viewStores.cockpit());
  // As inside its window: its own layout does not hold it to the layout's minimum.
  view.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  view.resize(900, 700);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  settle();
  GroupSidebar* sidebar = view.teamsSidebar();
  ASSERT_TRUE(sidebar && sidebar->isVisible());
  EXPECT_EQ(sidebar->width(), 210) << "the default width, at the first layout";
  const int narrowest = view.minimumSizeHint().width();

  // The handle dragged 150 points right.
  ResizeHandle* handle = sidebar->resizeHandle();
  const QPointF grip = handle->mapToGlobal(QPointF(handle->width() / 2.0, 100));
  for (const auto& [type, dx] : {std::pair{QEvent::MouseButtonPress, 0}, std::pair{QEvent::MouseMove, 60},
                                 std::pair{QEvent::MouseMove, 150}, std::pair{QEvent::MouseButtonRelease, 150}}) {
    const QPointF global = grip + QPointF(dx, 0);
    QMouseEvent event(type, handle->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  }
  settle();
  EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toDouble(), 360);
  EXPECT_EQ(sidebar->width(), 360) << "the handle widens what is shown";
  EXPECT_EQ(view.minimumSizeHint().width(), narrowest) << "the cockpit asks only for the sidebar's narrowest";

  // At the cockpit's narrowest the sidebar gives way to the cards, down to its own narrowest; a
  // little wider it takes the room there is; wide, it is its stored width and no wider.
  const struct {
    int width;
    int sidebar;
  } widths[] = {{narrowest, SidebarWidth::kNarrowest}, {narrowest + 100, SidebarWidth::kNarrowest + 100}, {1600, 360}};
  for (const auto& c : widths) {
    view.resize(c.width, 700);
    settle();
    EXPECT_EQ(sidebar->width(), c.sidebar) << c.width;
  }
  EXPECT_EQ(QSettings().value(SidebarWidth::kKey).toDouble(), 360) << "giving way stores nothing";
}

// The start buttons' symbols, as a narrow row shows them: the standalone four and the three of a
// worktree, each drawn as the symbol of its kind of start.
TEST_F(CockpitViewTest, EachStartButtonShowsTheSymbolOfItsStart) {
  const auto drawn = [](const QString& symbol, const QColor& color) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, symbol, QRectF(0, 0, 16, 16), color);
    return image;
  };
  auto store = makeStore();
  const QString tree = folder(QStringLiteral("wt"));
  struct Mode {
    std::optional<QString> worktree;
    bool shellChrome;
    std::vector<std::pair<const char*, const char*>> buttons;  // object name, symbol
  };
  for (const Mode& mode : {Mode{std::nullopt, false,
                                {{"newSession", "plus"}, {"newAmbrel", "figure.child.circle.fill"},
                                 {"newWorktree", "square.stack.3d.up"}, {"newShell", "terminal"}}},
                           Mode{tree, true,
                                {{"startAgentHere", "sparkle"}, {"startTendrelHere", "figure.child.circle.fill"},
                                 {"startShellHere", "terminal"}}}}) {
    CockpitView view(store.get(), viewStores.cockpit(), mode.worktree, mode.shellChrome);
    view.show();
    CockpitHeader* header = view.header();
    for (int width = 700; width >= 300 && !header->startButtonsCompact(); width -= 40) {
      view.resize(width, 600);
      settle();
    }
    ASSERT_TRUE(header->startButtonsCompact());
    QList<QImage> seen;
    for (const auto& [name, symbol] : mode.buttons) {
      SCOPED_TRACE(name);
      QAbstractButton* button = header->button(QString::fromLatin1(name));
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(Symbols::known(QString::fromLatin1(symbol)));
      const QImage shown = button->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
      EXPECT_EQ(shown, drawn(QString::fromLatin1(symbol), header->palette().color(QPalette::ButtonText)));
      seen.append(shown);
    }
    EXPECT_NE(seen.first(), seen.at(1)) << "the symbols tell the starts apart";
  }
}

TEST_F(CockpitViewTest, StartButtonsShowSymbolsRatherThanClippedLabelsInANarrowWindow) {
  auto store = makeStore();
  CockpitView view(store.get(), viewStores.cockpit());
  view.show();
  CockpitHeader* header = view.header();
  const QStringList names{"newSession", "newAmbrel", "newWorktree", "newShell"};
  const QString shellLabel = header->button(QStringLiteral("newShell"))->text();
  for (const int width : {1400, 520, 1400}) {
    view.resize(width, 600);
    settle();
    SCOPED_TRACE(width);
    EXPECT_EQ(header->startButtonsCompact(), width == 520);
    for (const QString& name : names) {
      QAbstractButton* button = header->button(name);
      if (button->text().isEmpty()) {
        EXPECT_FALSE(button->icon().isNull()) << name.toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << name.toStdString();
      } else {
        EXPECT_GE(button->width(), button->sizeHint().width()) << name.toStdString() << " is clipped";
      }
    }
  }
  view.resize(520, 600);
  settle();
  EXPECT_TRUE(header->button(QStringLiteral("newShell"))->text().isEmpty());
  EXPECT_TRUE(header->button(QStringLiteral("newShell"))->toolTip().startsWith(shellLabel));
}
