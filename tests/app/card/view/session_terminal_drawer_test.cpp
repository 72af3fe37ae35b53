// The drawer under a card with a real store and real shells: its one shared height and the drag
// that sets it, the list of shells (open, switch, rename, close), the stage's floated and exited
// states, the send button's title, and the palette a supervised parent turns cold in.
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/drawer/drawer_height.h"
#include "card/view/drawer/drawer_shell_list.h"
#include "card/view/drawer/drawer_shell_row.h"
#include "card/view/drawer_look.h"
#include "card/view/drawer_stage.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_terminal_drawer.h"
#include "card/view/terminal_host.h"
#include "card_view_fixture.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbol_view.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"

namespace {

class SessionTerminalDrawerTest : public CardViewFixture {
 protected:
  // A shell card with its drawer open (one shell in it), shown in a card view.
  struct Opened {
    CockpitSession* card = nullptr;
    std::unique_ptr<CockpitCardView> view;
    SessionTerminalDrawer* drawer() const { return view->drawer(); }
  };
  Opened openDrawer(CockpitStore& store, const QString& name) {
    Opened opened;
    opened.card = openShell(store, name);
    if (!opened.card) return opened;
    opened.view = std::make_unique<CockpitCardView>(opened.card, CardViewParts::of(store));
    opened.view->resize(800, 900);
    opened.view->show();
    store.drawers().toggleTerminalDrawer(opened.card->id());
    opened.view->flush();
    // A layout shows a widget added to a shown parent on the next turn of the event loop.
    eventually([&] { return opened.drawer() && opened.drawer()->isVisible(); });
    return opened;
  }
  // A press, moves and a release on the handle, at global heights (the handle's own x).
  static void press(ResizeHandle* handle, double globalY) { send(handle, QEvent::MouseButtonPress, globalY); }
  static void moveTo(ResizeHandle* handle, double globalY) { send(handle, QEvent::MouseMove, globalY); }
  static void release(ResizeHandle* handle, double globalY) { send(handle, QEvent::MouseButtonRelease, globalY); }
  static void send(ResizeHandle* handle, QEvent::Type type, double globalY) {
    const QPointF global(handle->mapToGlobal(QPoint(10, 5)).x(), globalY);
    const QPointF local = handle->mapFromGlobal(global);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(handle, &event);
  }
  static double storedSetting() { return QSettings().value(DrawerHeight::kKey).toDouble(); }
};

TEST_F(SessionTerminalDrawerTest, AStoredHeightIsShownAsStoredAndAnUnreadableOneAs220) {
  struct Case {
    QVariant stored;
    int shown;
  };
  const Case cases[] = {{{}, 220}, {900, 900}, {QStringLiteral("abc"), 220}, {QStringLiteral("nan"), 220},
                        {-5, 220}, {0, 220}, {300, 300}};
  auto store = makeStore();
  for (const Case& c : cases) {
    if (c.stored.isValid())
      QSettings().setValue(DrawerHeight::kKey, c.stored);
    else
      QSettings().remove(DrawerHeight::kKey);
    SessionTerminalDrawer drawer(nullptr, CardViewParts::of(*store));
    EXPECT_EQ(drawer.height(), c.shown) << c.stored.toString().toStdString();
  }
}

TEST_F(SessionTerminalDrawerTest, ADragClampsAndPersistsOnlyOnReleaseForEveryDrawer) {
  auto store = makeStore();
  QSettings().setValue(DrawerHeight::kKey, 900);
  Opened first = openDrawer(*store, QStringLiteral("one"));
  Opened second = openDrawer(*store, QStringLiteral("two"));
  ASSERT_TRUE(first.drawer() && second.drawer());
  EXPECT_EQ(first.drawer()->height(), 900) << "shown as stored outside a drag";
  ResizeHandle* handle = first.drawer()->handle();
  const double y0 = handle->mapToGlobal(QPoint(0, 5)).y();

  press(handle, y0);
  moveTo(handle, y0 + 2);
  EXPECT_EQ(first.drawer()->liveHeight(), 558.0) << "the first step starts from the nearest limit";
  moveTo(handle, y0 - 1000);
  EXPECT_EQ(first.drawer()->liveHeight(), 560.0);
  moveTo(handle, y0 + 5000);
  EXPECT_EQ(first.drawer()->liveHeight(), 120.0);
  EXPECT_EQ(storedSetting(), 900) << "nothing persisted during the drag";
  EXPECT_EQ(second.drawer()->height(), 900);
  moveTo(handle, y0 + 100);
  EXPECT_TRUE(NavigatorCursorStack::shared().contains(handle));
  release(handle, y0 + 100);
  EXPECT_EQ(storedSetting(), 460);
  EXPECT_FALSE(first.drawer()->liveHeight());
  EXPECT_EQ(first.drawer()->height(), 460);
  EXPECT_EQ(second.drawer()->height(), 460) << "every drawer follows a drag's end";
  EXPECT_FALSE(NavigatorCursorStack::shared().contains(handle)) << "released away from the strip";
}

TEST_F(SessionTerminalDrawerTest, ClosingTheDrawerDuringADragPopsTheCursorAndKeepsTheHeight) {
  auto store = makeStore();
  QSettings().remove(DrawerHeight::kKey);
  Opened opened = openDrawer(*store, QStringLiteral("closing"));
  ASSERT_TRUE(opened.drawer());
  EXPECT_EQ(opened.drawer()->height(), 220) << "a first run";
  ResizeHandle* handle = opened.drawer()->handle();
  const double y0 = handle->mapToGlobal(QPoint(0, 5)).y();
  const int depth = NavigatorCursorStack::shared().depth();
  press(handle, y0);
  moveTo(handle, y0 - 50);
  EXPECT_EQ(opened.drawer()->liveHeight(), 270.0);
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth + 1);

  store->drawers().toggleTerminalDrawer(opened.card->id());
  opened.view->flush();
  EXPECT_FALSE(opened.drawer());
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), depth);
  EXPECT_FALSE(QSettings().contains(DrawerHeight::kKey));
  store->drawers().toggleTerminalDrawer(opened.card->id());
  opened.view->flush();
  ASSERT_TRUE(opened.drawer());
  EXPECT_EQ(opened.drawer()->height(), 220);
}

TEST_F(SessionTerminalDrawerTest, TheListOpensSwitchesAndClosesShells) {
  auto store = makeStore();
  Opened opened = openDrawer(*store, QStringLiteral("list"));
  ASSERT_TRUE(opened.drawer());
  DrawerShellList* list = opened.drawer()->list();
  ASSERT_EQ(list->rows().size(), 1);
  CockpitSession* firstShell = store->drawers().activeChild(opened.card->id());
  EXPECT_EQ(opened.drawer()->shown(), firstShell);

  QTest::mouseClick(list->newButton(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return list->rows().size() == 2; }));
  CockpitSession* secondShell = store->registry().children(opened.card->id()).first();
  EXPECT_NE(secondShell, firstShell) << "a new shell is listed first";
  EXPECT_EQ(opened.drawer()->shown(), secondShell);
  EXPECT_TRUE(list->rows().first()->state().active);

  QTest::mouseClick(list->row(firstShell->id()), Qt::LeftButton, {}, QPoint(20, 8));
  ASSERT_TRUE(eventually([&] { return opened.drawer()->shown() == firstShell; }));
  EXPECT_TRUE(list->row(firstShell->id())->state().active);

  // Closing the shown shell shows the first remaining one; closing the last closes the drawer.
  QTest::mouseClick(list->row(firstShell->id())->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(eventually([&] { return list->rows().size() == 1; }));
  EXPECT_EQ(opened.drawer()->shown(), secondShell);
  store->lifecycle().closeChildTerminal(*secondShell);
  opened.view->flush();
  EXPECT_FALSE(opened.drawer());
}

TEST_F(SessionTerminalDrawerTest, ARenameIsTrimmedAndABlankOneChangesNothing) {
  auto store = makeStore();
  Opened opened = openDrawer(*store, QStringLiteral("names"));
  ASSERT_TRUE(opened.drawer());
  CockpitSession* shell = store->drawers().activeChild(opened.card->id());
  const QString before = shell->localName().value_or(shell->requestedName());
  QStringList toasts;
  QObject::connect(&Toaster::shared(), &Toaster::presented, opened.view.get(),
                   [&toasts](const QString& text) { toasts << text; });
  DrawerShellList* list = opened.drawer()->list();

  struct Case {
    QString typed;
    QString name;
    bool toast;
  };
  const Case cases[] = {{QStringLiteral("   "), before, false}, {QStringLiteral("  logs  "), QStringLiteral("logs"), true}};
  for (const Case& c : cases) {
    toasts.clear();
    list->beginRename(shell->id());
    QLineEdit* field = list->row(shell->id())->renameField();
    ASSERT_TRUE(list->row(shell->id())->renaming());
    field->setText(c.typed);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return !list->row(shell->id()) || !list->row(shell->id())->renaming(); }));
    EXPECT_EQ(shell->localName().value_or(shell->requestedName()), c.name) << c.typed.toStdString();
    EXPECT_EQ(list->row(shell->id())->state().name, c.name);
    EXPECT_EQ(!toasts.isEmpty(), c.toast) << c.typed.toStdString();
  }

  // Escape keeps the old name; a second row's rename moves the field there.
  list->beginRename(shell->id());
  list->row(shell->id())->renameField()->setText(QStringLiteral("other"));
  QTest::keyClick(list->row(shell->id())->renameField(), Qt::Key_Escape);
  EXPECT_FALSE(list->row(shell->id())->renaming());
  EXPECT_EQ(*shell->localName(), QStringLiteral("logs"));
}

TEST_F(SessionTerminalDrawerTest, AnExitedShellIsMarkedAndAFloatedOneHasNoSendButton) {
  auto store = makeStore();
  Opened opened = openDrawer(*store, QStringLiteral("states"));
  ASSERT_TRUE(opened.drawer());
  CockpitSession* shell = store->drawers().activeChild(opened.card->id());
  ASSERT_TRUE(eventually([&] { return shell->state().kind == CockpitSession::State::Kind::running; }));
  DrawerShellList* list = opened.drawer()->list();
  EXPECT_FALSE(list->row(shell->id())->warning()->isVisibleTo(list));

  // The send button's title under a shell card, once the shell has a selection.
  shell->terminal()->send(QByteArrayView("echo drawer-word\r"));
  // The command line and its output.
  ASSERT_TRUE(eventually([&] { return screenText(*shell).count(QStringLiteral("drawer-word")) >= 2; }));
  ASSERT_TRUE(opened.drawer()->host() && opened.drawer()->host()->terminal());
  opened.drawer()->host()->terminal()->selectAll();
  ASSERT_TRUE(eventually([&] {
    opened.drawer()->stage()->pollSelection();
    return opened.drawer()->stage()->sendButton()->isVisibleTo(opened.drawer());
  }));
  EXPECT_TRUE(opened.drawer()->stage()->sendButton()->text().endsWith(localized(QStringLiteral("Terminal Send To Parent"))));

  store->layout().setFloatedSessionId(shell->id());
  EXPECT_EQ(opened.drawer()->message(), localized(QStringLiteral("Terminal Drawer Floated")));
  EXPECT_FALSE(opened.drawer()->stage()->sendButton()->isVisibleTo(opened.drawer()));
  store->layout().setFloatedSessionId(std::nullopt);

  shell->terminal()->send(QByteArrayView("exit\r"));
  ASSERT_TRUE(eventually([&] { return shell->state().kind == CockpitSession::State::Kind::exited; }));
  ASSERT_TRUE(eventually([&] { return list->row(shell->id())->warning()->isVisibleTo(list); }));
  QTest::mouseClick(list->row(shell->id()), Qt::LeftButton, {}, QPoint(20, 8));
  EXPECT_EQ(opened.drawer()->shown(), shell) << "an exited shell can still be selected";
  QTest::mouseClick(list->row(shell->id())->closeButton(), Qt::LeftButton);
  opened.view->flush();
  ASSERT_TRUE(eventually([&] {
    opened.view->flush();
    return store->registry().children(opened.card->id()).isEmpty();
  }));
}

TEST_F(SessionTerminalDrawerTest, TheSelectionPollRunsOnlyWhileTheDrawerIsShown) {
  auto store = makeStore();
  Opened opened = openDrawer(*store, QStringLiteral("poll"));
  ASSERT_TRUE(opened.drawer());
  EXPECT_TRUE(opened.drawer()->stage()->polling());
  opened.view->hide();
  EXPECT_FALSE(opened.drawer()->stage()->polling());
}

TEST_F(SessionTerminalDrawerTest, ASupervisedParentTurnsColdWithItsCache) {
  auto card = makeCard(supervisedCreation(QStringLiteral("cold")));
  const QDateTime armed = QDateTime::currentDateTimeUtc();
  struct Case {
    const char* name;
    std::optional<QDateTime> armedAt;
    double ttl;
    std::optional<QString> invalidatedBy;
    QDateTime now;
    DrawerLook::Palette palette;
  };
  const Case cases[] = {
      {"never armed", std::nullopt, 300, std::nullopt, armed.addSecs(1000), DrawerLook::Palette::supervised},
      {"within its ttl", armed, 300, std::nullopt, armed.addSecs(299), DrawerLook::Palette::supervised},
      {"ttl run out", armed, 300, std::nullopt, armed.addSecs(300), DrawerLook::Palette::cold},
      {"invalidated", armed, 300, QStringLiteral("model"), armed.addSecs(1), DrawerLook::Palette::cold},
      {"ttl 0 once armed", armed, 0, std::nullopt, armed, DrawerLook::Palette::cold},
      {"clock behind the arming", armed, 300, std::nullopt, armed.addSecs(-5), DrawerLook::Palette::supervised},
  };
  for (const Case& c : cases) {
    CacheBar bar;
    bar.armedAt = c.armedAt;
    bar.ttl = c.ttl;
    bar.invalidatedBy = c.invalidatedBy;
    card->setCacheBar(bar);
    EXPECT_EQ(DrawerLook::paletteOf(*card, c.now), c.palette) << c.name;
  }
  auto neutral = makeCard(CockpitSession::Creation{});
  EXPECT_EQ(DrawerLook::paletteOf(*neutral, armed), DrawerLook::Palette::neutral);
}

}  // namespace
