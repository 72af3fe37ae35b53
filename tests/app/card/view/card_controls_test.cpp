// The controls of a real card's header over a real store: what shows at each width class, the
// overflow menu's items in order, the vault menu and its restart, the link menus and badges, the
// bell's channels and their permission, the scratchpad buttons and the forks.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocalServer>
#include <QMenu>
#include <QProcess>
#include <gtest/gtest.h>

#include "alerts/native_notifier.h"
#include "alerts/view/card_megaphone_button.h"
#include "alerts/webhook_config_store.h"
#include "card/card_vault_resolver.h"
#include "cockpit/card_births.h"
#include "cockpit/cockpit_prefs.h"
#include "card/cockpit_session.h"
#include "card/view/card_apply_confirmation.h"
#include "card/view/card_apply_dialog.h"
#include "card/view/card_name_label.h"
#include "card/view/card_scratchpad.h"
#include "card/view/controls/card_apply_button.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "kit/widgets/icon_button.h"
#include "card/view/controls/card_bar_menu_button.h"
#include "card/view/controls/card_fork_controls.h"
#include "card/view/controls/card_header_controls.h"
#include "card/view/controls/card_link_badge.h"
#include "card/view/controls/card_megaphone_items.h"
#include "card/view/controls/card_scratchpad_bar.h"
#include "card_view_fixture.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/live_matching.h"
#include "cockpit/card_links.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_settings.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/finish_notices.h"
#include "gateways/card_vault_resolution.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "support/loopback_http_server.h"
#include "support/notification_daemon_mock.h"
#include "support/private_bus.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "worktrees/view/fork_worktree_sheet.h"

namespace {

QString L(const char* key) { return localized(QString::fromLatin1(key)); }

// Separators as "---", sections as "[title]", submenus as "title>", disabled items as "(text)".
QStringList itemsOf(const QMenu& menu) {
  QStringList items;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) items << (action->text().isEmpty() ? QStringLiteral("---") : "[" + action->text() + "]");
    else if (action->menu()) items << action->text() + ">";
    else if (!action->isEnabled()) items << "(" + action->text() + ")";
    else items << action->text();
  }
  return items;
}

QAction* itemNamed(const QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Every toast asked for while it lives, in order.
class ControlToasts {
 public:
  ControlToasts() {
    Toaster::shared().setMessageFilter([this](const QString& message) {
      messages << message;
      return message;
    });
  }
  ~ControlToasts() { Toaster::shared().setMessageFilter(nullptr); }
  QStringList messages;
};

EnvVault plainVault(const QString& id, const QString& name) {
  EnvVault vault;
  vault.id = id;
  vault.name = name;
  EnvVar var;
  var.key = QStringLiteral("FOO");
  var.value = QStringLiteral("bar");
  vault.vars << var;
  return vault;
}

EnvVault gatewayVault(const QString& id, VaultKind kind) {
  EnvVault vault = plainVault(id, id.toUpper());
  vault.kind = kind;
  return vault;
}

}  // namespace

class CardControlsTest : public CardViewFixture {
 protected:
  void TearDown() override {
    stores().vaults.setVaults({});
    CardViewFixture::TearDown();
  }
};

TEST_F(CardControlsTest, TheHeaderAndTheOverflowMenuFollowTheWidthClass) {
  auto store = makeStore();
  CockpitSession* other = openAgent(*store, QStringLiteral("other"));
  CockpitSession* agent = openAgent(*store, QStringLiteral("agent"));
  ASSERT_TRUE(other && agent);
  CockpitStoreProbe::setResolved(*store, {{agent->id(), liveFor(*agent, "agent", listen("agent"))},
                                          {other->id(), liveFor(*other, "other", listen("other"))}});
  CockpitStoreProbe::setForkable(*store, {agent->id()});
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.resize(700, 400);
  card.show();

  const QStringList cardItems{L("Session Favorite"), L("Cockpit Rename Help")};
  const QStringList agentGroup{L("Cockpit Menu Review") + ">", L("Cockpit Menu Input") + ">", L("Cockpit Menu Output") + ">"};
  const QStringList sleep{"---", L("Session Sleep Menu")};
  const QStringList narrowMenu = cardItems + QStringList{"---"} + agentGroup + sleep;
  const QStringList tinyMenu = cardItems +
                               QStringList{"---", L("Cockpit Menu Notify") + ">", L("Scratchpad Open"),
                                           "(" + L("Scratchpad Add Note") + ")", "---"} +
                               agentGroup +
                               QStringList{"---", L("Cockpit Fork Same Folder"), "(" + L("Cockpit Fork Worktree Blocked") + ")"} +
                               sleep;
  const QStringList wide{"icon", "checkbox", "star", "name", "rename", "bell", "scratchpad", "links", "fork", "focus", "close"};
  const QStringList narrow{"icon", "checkbox", "name", "bell", "scratchpad", "overflow", "fork", "focus", "close"};
  const QStringList tiny{"icon", "checkbox", "name", "overflow", "focus", "close"};
  struct Row {
    std::optional<double> width;
    QStringList header;
    QStringList menu;
  };
  const Row rows[] = {{std::nullopt, wide, {}}, {475, wide, {}},       {474, narrow, narrowMenu},
                      {300, narrow, narrowMenu}, {299.5, tiny, tinyMenu}, {299, tiny, tinyMenu}};
  for (const Row& row : rows) {
    card.setProposedSize(row.width, 400);
    card.flush();
    QApplication::processEvents();
    card.flush();
    const std::string at = row.width ? std::to_string(*row.width) : "absent";
    EXPECT_EQ(card.header()->shownItems(), row.header) << at;
    if (row.menu.isEmpty()) continue;
    std::unique_ptr<QMenu> menu(card.header()->buildOverflowMenu(nullptr));
    EXPECT_EQ(itemsOf(*menu), row.menu) << at << ": " << itemsOf(*menu).join(" | ").toStdString();
  }

  // A supervised-free card without vaults or a live session: only the link submenus and sleep.
  CockpitSession* bare = openAgent(*store, QStringLiteral("bare"));
  CockpitCardView bareCard(bare, CardViewParts::of(*store));
  bareCard.setProposedSize(400, 300);
  bareCard.flush();
  std::unique_ptr<QMenu> bareMenu(bareCard.header()->buildOverflowMenu(nullptr));
  EXPECT_EQ(itemsOf(*bareMenu), (QStringList{L("Cockpit Menu Input") + ">", L("Cockpit Menu Output") + ">"} + sleep));
  EXPECT_TRUE(bareCard.header()->temOverflow());

  // A vault that can be added brings the vaults submenu; the store's tick changes none of it.
  stores().vaults.setVaults({plainVault("k1", "k1")});
  ASSERT_TRUE(testenv::waitUntil([&] {
    std::unique_ptr<QMenu> menu(bareCard.header()->buildOverflowMenu(nullptr));
    return itemsOf(*menu).contains(L("Cockpit Menu Vaults") + ">");
  }));
  // The first ticks pair the cards with what really runs, and on a busy machine an agent may
  // register a few ticks late, even after a tick that changed nothing. So each tick is judged by
  // itself: one that leaves the pairing as it was resolves nothing and checks no socket, and two
  // such ticks must come.
  int pairings = 0;
  const QMetaObject::Connection counting =
      QObject::connect(&store->live(), &LiveMatching::resolvedChanged, [&] { ++pairings; });
  int quietTicks = 0;
  ASSERT_TRUE(testenv::waitUntil([&] {
    const int before = pairings;
    const int resolutions = bareCard.header()->controls()->resolver()->resolutions();
    const qint64 checks = store->reviewers().checks();
    EXPECT_TRUE(tick(*store));
    QApplication::processEvents();
    if (pairings != before) return false;
    EXPECT_EQ(bareCard.header()->controls()->resolver()->resolutions(), resolutions) << "a tick resolves nothing";
    EXPECT_EQ(store->reviewers().checks(), checks) << "a tick with the same pairing checks no socket";
    return ++quietTicks == 2;
  }));
  QObject::disconnect(counting);
}

TEST_F(CardControlsTest, TheVaultMenuTogglesPicksOneGatewayAndAsksForARestartOnce) {
  EnvVault global = plainVault("glob", "glob");
  global.isGlobal = true;
  global.vars.first().key = QStringLiteral("GLOBAL");
  stores().vaults.setVaults({global, plainVault("k1", "k1"),
                                     gatewayVault("gwa", VaultKind::gateway), gatewayVault("gwb", VaultKind::bedrock)});
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("vaults"));
  ASSERT_TRUE(agent && waitForAgent(*agent));
  ASSERT_TRUE(testenv::waitUntil([&] { return agent->appliedFingerprint().has_value(); }));
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.show();
  card.flush();
  CardHeaderControls* controls = card.header()->controls();
  EXPECT_FALSE(controls->keyMenu()->isHidden());
  EXPECT_EQ(controls->keyMenu()->tint(), QColor(Theme::Colors::textTertiary()));

  QMenu* menu = controls->keyMenu()->prepareMenu();
  EXPECT_EQ(itemsOf(*menu), (QStringList{"[" + L("Cockpit Vault Menu Title") + "]", "k1", "[" + L("Vaults Section Gateway") + "]",
                                         L("Gateway None"), "GWA", "GWB", "---", L("Vaults Window Title")}));
  EXPECT_TRUE(itemNamed(*menu, L("Gateway None"))->isChecked());
  itemNamed(*menu, "k1")->trigger();
  EXPECT_EQ(agent->vaultIds(), QStringList{"k1"});
  ASSERT_TRUE(testenv::waitUntil([&] { return card.applyConfirmation()->dialog() != nullptr; }));
  EXPECT_TRUE(testenv::waitUntil([&] { return !controls->vaultApply()->isHidden(); })) << "the running agent has the old environment";
  EXPECT_TRUE(card.header()->shownItems().contains("links"));
  EXPECT_EQ(controls->keyMenu()->tint(), QColor(Theme::Colors::always()));

  // The dialog is dismissed; a second change while the restart is still wanted asks nothing.
  card.applyConfirmation()->dialog()->reject();
  ASSERT_TRUE(testenv::waitUntil([&] { return !store->settings().applyPrompt(); }));
  ControlToasts toasts;
  menu = controls->keyMenu()->prepareMenu();
  itemNamed(*menu, "GWA")->trigger();
  EXPECT_EQ(agent->vaultIds(), (QStringList{"k1", "gwa"}));
  EXPECT_FALSE(store->settings().applyPrompt()) << "already needing a restart: no new question";
  EXPECT_TRUE(toasts.messages.isEmpty());
  menu = controls->keyMenu()->prepareMenu();
  EXPECT_TRUE(itemNamed(*menu, "GWA")->isChecked());
  itemNamed(*menu, "GWB")->trigger();
  EXPECT_EQ(agent->vaultIds(), (QStringList{"k1", "gwb"}));
  EXPECT_EQ(toasts.messages, QStringList{localizedFormat("Gateway Switched", {"GWA"})});

  // A vault deleted while its menu is open: its items act on ids, none crashes.
  menu = controls->keyMenu()->prepareMenu();
  QAction* gwa = itemNamed(*menu, "GWA");
  stores().vaults.setVaults({plainVault("k1", "k1"), gatewayVault("gwb", VaultKind::bedrock)});
  gwa->trigger();
  EXPECT_EQ(agent->vaultIds(), QStringList{"k1"}) << "a gone vault switches the gateways off";

  // The menu's inherited ids come from the card's one resolution: the same as resolving the levels alone.
  agent->setModelChoice(ModelChoice::openRouter("vendor/x"));
  QApplication::processEvents();
  const CardVaultResolution& held = controls->resolver()->resolution();
  const CardVaultResolution alone = CardVaultResolution::resolve(stores(), agent->cwd(), agent->launchGroupId(),
                                                                 agent->vaultIds(), ModelChoice::automatic(), std::nullopt);
  EXPECT_EQ(held.projectVaultIds, alone.projectVaultIds);
  EXPECT_EQ(held.groupVaultIds, alone.groupVaultIds);
}

TEST_F(CardControlsTest, OutsideNamesShowAsOneLiteralLine) {
  const QString name = QStringLiteral("a&b\tc <b>d</b>\ne") + QString(500, QLatin1Char('x'));
  stores().vaults.setVaults({plainVault("odd", name)});
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("odd"));
  ASSERT_TRUE(agent);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.flush();
  QMenu* menu = card.header()->controls()->keyMenu()->prepareMenu();
  const QStringList items = itemsOf(*menu);
  ASSERT_GE(items.size(), 2);
  const QString shown = items.at(1);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("a&&b c <b>d</b> e"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains('\n'));
  EXPECT_FALSE(shown.contains('\t'));
}

TEST_F(CardControlsTest, LinkMenusRefuseCyclesAndTheBadgesCountAndName) {
  auto store = makeStore();
  CockpitSession* c = openShell(*store, QStringLiteral("lc"));
  CockpitSession* b = openAgent(*store, QStringLiteral("lb"));
  CockpitSession* a = openAgent(*store, QStringLiteral("la"));
  ASSERT_TRUE(a && b && c);
  CockpitCardView card(a, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.flush();
  CardHeaderControls* controls = card.header()->controls();
  EXPECT_EQ(controls->outputMenu()->width(), CardLinkBadge::kEmptyWidth);
  EXPECT_EQ(controls->inputMenu()->help(), L("Cockpit Input Empty"));

  QMenu* output = controls->outputMenu()->prepareMenu();
  EXPECT_EQ(itemsOf(*output), (QStringList{"[" + L("Cockpit Output Menu Title") + "]", b->requestedName(), c->requestedName()}));
  itemNamed(*output, b->requestedName())->trigger();
  store->links().link(b->id(), c->id());  // A -> B -> C
  ControlToasts toasts;
  QMenu* input = controls->inputMenu()->prepareMenu();
  itemNamed(*input, c->requestedName())->trigger();
  EXPECT_EQ(toasts.messages, QStringList{L("Cockpit Link Cycle")});
  EXPECT_EQ(store->links().links(), (QHash<QUuid, QSet<QUuid>>{{a->id(), {b->id()}}, {b->id(), {c->id()}}}));
  QApplication::processEvents();
  card.flush();
  EXPECT_EQ(controls->outputMenu()->count(), 1);
  EXPECT_EQ(controls->outputMenu()->width(), CardLinkBadge::kLinkedWidth);
  EXPECT_EQ(controls->outputMenu()->help(), localizedFormat("Cockpit Output Some", {b->requestedName()}));

  // Twelve downstream cards: the badge stays 24 points wide.
  for (int i = 0; i < 11; ++i) store->links().link(a->id(), openShell(*store, QStringLiteral("n%1").arg(i))->id());
  QApplication::processEvents();
  card.flush();
  EXPECT_EQ(controls->outputMenu()->count(), 12);
  EXPECT_EQ(controls->outputMenu()->width(), CardLinkBadge::kLinkedWidth);

  // B's input menu: one toggle per other card, then its one upstream card, a button that shows it.
  CockpitCardView bCard(b, CardViewParts::of(*store));
  bCard.setProposedSize(600, 400);
  bCard.flush();
  QMenu* bInput = bCard.header()->controls()->inputMenu()->prepareMenu();
  const QStringList bItems = itemsOf(*bInput);
  ASSERT_GE(bItems.size(), 2);
  EXPECT_EQ(bItems.mid(bItems.size() - 2), (QStringList{"[" + L("Cockpit Input Header") + "]", a->requestedName()}));
  bInput->actions().last()->trigger();
  EXPECT_EQ(store->layout().focused(), std::optional<QUuid>(a->id()));
}

// Section titles longer than every entry ("Receive answers from" over two short card names) are
// shown whole: each link menu is at least as wide as its titles need.
TEST_F(CardControlsTest, TheLinkMenusAreWideEnoughForTheirSectionTitles) {
  auto store = makeStore();
  CockpitSession* b = openAgent(*store, QStringLiteral("b"));
  CockpitSession* a = openAgent(*store, QStringLiteral("a"));
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(store->links().link(b->id(), a->id()));
  CockpitCardView card(a, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.flush();
  CardHeaderControls* controls = card.header()->controls();
  for (QMenu* menu : {controls->outputMenu()->prepareMenu(), controls->inputMenu()->prepareMenu()}) {
    int sections = 0;
    for (const QAction* action : menu->actions()) {
      if (!action->isSeparator() || action->text().isEmpty()) continue;
      ++sections;
      const int needed = QFontMetrics(menu->font()).horizontalAdvance(action->text()) + 10;
      EXPECT_GE(menu->sizeHint().width(), needed) << action->text().toStdString();
    }
    EXPECT_GE(sections, 1);
  }
}

TEST_F(CardControlsTest, TheNativeChannelWaitsForTheServerAndKeepsWhatWasTickedMeanwhile) {
  EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x44'));
  LoopbackHttpServer ntfy([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Response{200, {}, "ok"}; });
  WebhookConfigStore::shared().reset();
  WebhookConfigStore::shared().save({ntfy.baseUrl() + "/topic", "", {}, "", {}});
  WebhookConfigStore::shared().reset();
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("bell"));
  ASSERT_TRUE(agent);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.flush();
  CardHeaderControls* controls = card.header()->controls();
  CardMegaphoneButton* bell = controls->bell();
  ASSERT_TRUE(bell);
  EXPECT_EQ(bell->symbol(), "bell");
  EXPECT_EQ(bell->toolTip(), L("Cockpit Notify Off"));
  EXPECT_EQ(itemsOf(*bell->prepareMenu()), (QStringList{L("Megaphone Channel Native"), L("Megaphone Screen Alert"),
                                                         L("Megaphone Channel Ntfy"), "---", L("Card Megaphone Configure")}));

  // No notification server on the bus: denied, the channel stays off.
  {
    PrivateBus bus;
    NativeNotifier::shared().useBus(QDBusConnection::connectToBus(bus.address(), "card-controls-denied"));
    ControlToasts toasts;
    controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::native, true);
    ASSERT_TRUE(testenv::waitUntil([&] { return !controls->megaphoneItems()->requestingNativePermission(); }));
    EXPECT_EQ(toasts.messages, QStringList{L("Notifications Denied Toast")});
    EXPECT_FALSE(store->finishNotices().notifyChannels().contains(agent->id()));
  }
  // With a server: the answer comes later, and ntfy ticked meanwhile stays on.
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start());
  NativeNotifier::shared().useBus(daemon.connect("card-controls"));
  controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::native, true);
  EXPECT_TRUE(controls->megaphoneItems()->requestingNativePermission());
  controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::ntfy, true);
  ASSERT_TRUE(testenv::waitUntil([&] { return store->finishNotices().notifyChannels().value(agent->id()).native; }));
  const MegaphoneChannels channels = store->finishNotices().notifyChannels().value(agent->id());
  EXPECT_TRUE(channels.ntfy);
  EXPECT_TRUE(testenv::waitUntil([&] { return bell->symbol() == "bell.fill"; }));
  EXPECT_EQ(bell->toolTip(), L("Cockpit Notify On"));

  // The last channel off removes the card's entry; a card closed before the answer gets nothing.
  controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::native, false);
  controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::ntfy, false);
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(agent->id()));
  controls->megaphoneItems()->setChannel(CardMegaphoneItems::Channel::native, true);
  const QUuid id = agent->id();
  store->lifecycle().close(*agent);
  QApplication::processEvents();
  ASSERT_TRUE(testenv::waitUntil([&] { return !controls->megaphoneItems()->requestingNativePermission(); }));
  EXPECT_FALSE(store->finishNotices().notifyChannels().contains(id));
  NativeNotifier::shared().useBus(QDBusConnection(QString()));
  WebhookConfigStore::shared().reset();
  EnvVaultCrypto::setKeyOverride(std::nullopt);
}

namespace {

bool runGit(const QString& folder, const QStringList& arguments) {
  QProcess git;
  git.setWorkingDirectory(folder);
  git.start(QStringLiteral("git"), QStringList{"-c", "user.name=t", "-c", "user.email=t@t", "-c", "init.defaultBranch=main"} + arguments);
  return git.waitForFinished(30000) && git.exitCode() == 0;
}

// $HOME/r/<name> with one commit on main, and a link to it.
QString repoBehindLink(const QString& name) {
  const QString repo = QDir::homePath() + "/r/" + name;
  QDir().mkpath(repo);
  EXPECT_TRUE(runGit(repo, {"init", "-q"}));
  EXPECT_TRUE(runGit(repo, {"commit", "-q", "--allow-empty", "-m", "one"}));
  const QString link = QDir::homePath() + "/link-" + name;
  QFile::remove(link);
  EXPECT_TRUE(QFile::link(repo, link));
  return link;
}

}  // namespace

TEST_F(CardControlsTest, AWorktreeForkFindsItsBranchThroughALinkAndLateProbesDoNothing) {
  const QString link = repoBehindLink(QStringLiteral("app"));
  auto store = makeStore();
  CockpitSession* agent = store->births().openCardIn(link, CockpitPrefs::Program::agent);
  ASSERT_TRUE(agent);
  CockpitStoreProbe::setForkable(*store, {agent->id()});
  CockpitStoreProbe::setResolved(*store, {{agent->id(), liveFor(*agent, "app")}});
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.show();
  card.flush();
  CardForkControls* forks = card.header()->controls()->forks();
  EXPECT_FALSE(card.header()->controls()->forkMenu()->isHidden());

  ControlToasts toasts;
  forks->prepararForkWorktree();
  EXPECT_TRUE(forks->probing());
  forks->prepararForkWorktree();  // a second press while the probe runs starts none
  ASSERT_TRUE(testenv::waitUntil([&] { return forks->sheet() != nullptr; }, testenv::kSlowWait)) << toasts.messages.join("|").toStdString();
  EXPECT_TRUE(toasts.messages.isEmpty()) << toasts.messages.join("|").toStdString();
  ASSERT_TRUE(forks->forkAlvo());
  EXPECT_EQ(forks->forkAlvo()->base, "main");
  EXPECT_EQ(forks->sheet()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(forks->sheet()->nameField()->text(), "main-fork");
  // Cancel clears the target and takes the sheet down.
  forks->sheet()->reject();
  EXPECT_FALSE(forks->forkAlvo());
  EXPECT_EQ(forks->sheet(), nullptr);

  // The sheet's fork closes it first, then the new branch's worktree is made from main.
  forks->prepararForkWorktree();
  ASSERT_TRUE(testenv::waitUntil([&] { return forks->sheet() != nullptr; }, testenv::kSlowWait));
  forks->sheet()->fork();
  EXPECT_EQ(forks->sheet(), nullptr);
  EXPECT_FALSE(forks->forkAlvo());
  const QString repo = QDir::homePath() + "/r/app";
  const auto worktrees = [&] {
    QProcess git;
    git.start("git", {"-C", repo, "worktree", "list"});
    git.waitForFinished(30000);
    return QString::fromUtf8(git.readAllStandardOutput());
  };
  EXPECT_TRUE(testenv::waitUntil([&] { return worktrees().contains("[main-fork]"); }, testenv::kSlowWait)) << worktrees().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.messages.isEmpty(); }, testenv::kSlowWait));
  EXPECT_EQ(toasts.messages, QStringList{localizedFormat("Cockpit Forked", {"app-fork"})});

  // A detached head has no branch to fork from.
  toasts.messages.clear();
  ASSERT_TRUE(runGit(repo, {"checkout", "-q", "--detach"}));
  forks->prepararForkWorktree();
  ASSERT_TRUE(testenv::waitUntil([&] { return !forks->probing(); }, testenv::kSlowWait));
  EXPECT_EQ(toasts.messages, QStringList{L("Fork Worktree No Base")});
  EXPECT_EQ(forks->sheet(), nullptr);

  // A card closed while its probe runs shows nothing when the answer comes.
  ASSERT_TRUE(runGit(repo, {"checkout", "-q", "main"}));
  toasts.messages.clear();
  forks->prepararForkWorktree();
  store->lifecycle().close(*agent);
  ASSERT_TRUE(testenv::waitUntil([&] { return !forks->probing(); }, testenv::kSlowWait));
  QApplication::processEvents();
  EXPECT_TRUE(toasts.messages.isEmpty());
  EXPECT_EQ(forks->sheet(), nullptr);
}

TEST_F(CardControlsTest, TheCaptureButtonFollowsTheSelectionAndAGoneSelectionIsTold) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("pad"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.setProposedSize(600, 400);
  card.flush();
  CardScratchpadBar* bar = card.header()->controls()->scratchpadBar();
  EXPECT_FALSE(bar->captureButton()->isEnabled());
  EXPECT_EQ(bar->captureButton()->toolTip(), L("Scratchpad Capture Disabled Help"));
  shell->setHasSelection(true);
  QApplication::processEvents();
  card.flush();
  EXPECT_TRUE(bar->captureButton()->isEnabled());
  EXPECT_EQ(bar->captureButton()->toolTip(), L("Scratchpad Capture Help"));
  // The flag says selected, yet the terminal holds none by the press.
  ControlToasts toasts;
  bar->capturarSelecao();
  EXPECT_EQ(toasts.messages, QStringList{L("Scratchpad Selection Gone")});
  EXPECT_EQ(card.scratchpad()->captureSheet(), nullptr);
  bar->abrirNotas();
  ASSERT_TRUE(card.scratchpad()->sheet());
  EXPECT_TRUE(shell->noteId().has_value()) << "the note is bound before the sheet opens";
}

// A card about 370 wide still names itself, in the grid and in the full view of a narrow window:
// the name is elided before any control goes, and no control is pushed out of the header.
TEST_F(CardControlsTest, ANarrowCardsHeaderShowsItsNameElidedBesideEveryControl) {
  auto store = makeStore();
  CockpitSession* other = openAgent(*store, QStringLiteral("other"));
  CockpitSession* agent = openAgent(*store, QStringLiteral("payments-service-refactor"));
  CockpitSession* shell = openShell(*store, QStringLiteral("payments-service-shell"));
  ASSERT_TRUE(other && agent && shell);
  // A live, forkable agent: its address, rename, links and fork controls all ask for room.
  CockpitStoreProbe::setResolved(*store, {{agent->id(), liveFor(*agent, "payments-service-refactor", listen("pay"))},
                                          {other->id(), liveFor(*other, "other", listen("other"))}});
  CockpitStoreProbe::setForkable(*store, {agent->id()});
  // Placed as the grid and the full view place it: a child given its geometry, which no minimum
  // of its own widens.
  QWidget window;
  window.resize(800, 500);
  window.show();
  for (CockpitSession* session : {agent, shell}) {
    CockpitCardView card(session, CardViewParts::of(*store), &window);
    card.show();
    // In the grid the card's place is proposed; in the full view nothing is, and the card is as
    // wide as the window leaves it.
    for (const auto& [width, proposed] : std::initializer_list<std::pair<double, bool>>{
             {475, true}, {420, true}, {370, true}, {330, true}, {300, true}, {600, false}, {370, false}, {300, false}}) {
      SCOPED_TRACE(testing::Message() << width << (proposed ? " proposed" : " full view"));
      card.setGeometry(0, 0, int(width), 400);
      card.setProposedSize(proposed ? std::optional<double>(width) : std::nullopt, proposed ? std::optional<double>(400) : std::nullopt);
      card.flush();
      QApplication::sendPostedEvents();
      QApplication::processEvents();
      ASSERT_EQ(card.width(), int(width));
      CockpitCardHeader* header = card.header();
      const CardNameLabel* name = header->nameLabel();
      ASSERT_FALSE(name->isHidden());
      const QFontMetrics metrics(name->font());
      const QString shown = name->shownName();
      EXPECT_GE(shown.size(), 4) << "shows " << shown.toStdString() << " in " << name->width();
      EXPECT_TRUE(name->name().startsWith(shown.chopped(shown.endsWith(QChar(0x2026)) ? 1 : 0)));
      for (QWidget* child : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) continue;
        EXPECT_LE(child->geometry().right(), header->width() - 1) << child->metaObject()->className();
        EXPECT_GE(child->width(), child->minimumSizeHint().width()) << child->metaObject()->className();
      }
    }
  }
}
