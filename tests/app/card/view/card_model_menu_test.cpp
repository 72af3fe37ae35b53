// The model control of a real agent card under a gateway vault served by a loopback stub: the
// header shows it on wide cards, its picker fetches with the vault's key and offers only the ids
// that can be passed safely, a pick becomes the card's model choice and raises the apply prompt,
// a changed base URL makes the choice inert, and narrow cards offer it in the overflow menu.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/gateways/gateway_fixtures.h"
#include "card/cockpit_session.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/model_menu/card_gateway_picker.h"
#include "card/view/model_menu/card_model_menu_binding.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "card/view/model_menu/model_list_view.h"
#include "card/view/model_menu/model_menu_popover.h"
#include "card_view_fixture.h"
#include "gateways/gateway_vault.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_settings.h"

namespace {

EnvVault globalGateway(const QString& baseURL) {
  EnvVault vault = vaultOf("gw", VaultKind::gateway,
                           {{"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_MODEL", "vendor/default"}});
  EnvVar url;
  url.key = "ANTHROPIC_BASE_URL";
  url.value = baseURL;
  vault.vars.prepend(url);
  vault.isGlobal = true;
  return vault;
}

QStringList choiceTitles(const ModelListView& list) {
  QStringList out;
  for (const ModelListView::Row& row : list.rows())
    if (row.kind == ModelListView::Row::Kind::choice) out << row.title;
  return out;
}

QStringList actionTexts(const QMenu& menu) {
  QStringList out;
  for (QAction* action : menu.actions()) out << action->text();
  return out;
}

}  // namespace

class CardModelMenuTest : public CardViewFixture {
 protected:
  void SetUp() override {
    CardViewFixture::SetUp();
    server.setHandler([](const LoopbackHttpServer::Request& request) {
      LoopbackHttpServer::Response response;
      response.status = request.path == "/v1/models" ? 200 : 404;
      if (request.path == "/v1/models")
        response.body = R"({"data": [{"id": "vendor/alpha"}, {"id": "beta&gamma"},
                                     {"id": "--dangerously-skip-permissions"}, {"id": "bell\u0007"}]})";
      return response;
    });
  }
  void TearDown() override {
    stores().vaults.setVaults({});
    CardViewFixture::TearDown();
  }
  LoopbackHttpServer server;
};

TEST_F(CardModelMenuTest, APickUnderAGatewayVaultBecomesTheCardsChoiceAndOnlySafeIdsAreOffered) {
  stores().vaults.setVaults({globalGateway(server.baseUrl())});
  auto store = makeStore();
  CockpitSession* card = openAgent(*store, QStringLiteral("api"));
  ASSERT_TRUE(card && waitForAgent(*card));
  CockpitCardView view(card, CardViewParts::of(*store));
  view.setProposedSize(600, 400);
  view.show();
  view.flush();
  CardModelMenuButton* control = view.header()->modelMenu();
  ASSERT_TRUE(control);
  EXPECT_TRUE(view.header()->shownItems().contains("model"));
  EXPECT_EQ(control->shownLabel(), "default");
  ASSERT_TRUE(control->value().gateway());
  EXPECT_EQ(control->value().gateway()->symbol, "server.rack");

  QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
  ASSERT_TRUE(control->popover());
  auto* picker = qobject_cast<CardGatewayPicker*>(control->popover()->content());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(testenv::waitUntil([&] { return choiceTitles(*picker->list()).contains("vendor/alpha"); }, testenv::kSlowWait));
  EXPECT_EQ(choiceTitles(*picker->list()).mid(2), (QStringList{"beta&gamma", "vendor/alpha"}));
  EXPECT_EQ(picker->statusLine()->text(), localized("Cockpit Gateway No Metadata"));
  // One listing (the catalogue then asks /v1/model/info for windows), each with the vault's key.
  int listings = 0;
  for (const LoopbackHttpServer::Request& request : server.requests()) {
    listings += request.path == "/v1/models";
    EXPECT_EQ(request.headers.value("authorization"), "Bearer k") << request.path.constData();
  }
  EXPECT_EQ(listings, 1);

  // A typed id that would read as a flag gets no row either.
  QTest::keyClicks(picker->searchField(), "--dangerously");
  EXPECT_EQ(choiceTitles(*picker->list()).size(), 2);
  picker->searchField()->clear();

  const int resolutionsBefore = view.header()->modelMenuBinding()->resolutions();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(tick(*store));
  QApplication::processEvents();
  EXPECT_EQ(view.header()->modelMenuBinding()->resolutions(), resolutionsBefore) << "a tick resolves nothing";

  for (qsizetype i = 0; i < picker->list()->rows().size(); ++i)
    if (picker->list()->rows()[i].title == "vendor/alpha")
      QTest::mouseClick(picker->list()->viewport(), Qt::LeftButton, {}, picker->list()->rowRect(i).center());
  ASSERT_TRUE(testenv::waitUntil([&] { return !control->popover(); }, testenv::kSlowWait));
  EXPECT_EQ(card->modelChoice(), ModelChoice::openRouter("vendor/alpha"));
  EXPECT_EQ(card->modelChoiceBaseURL(), GatewayVault::normalizedBaseURL(server.baseUrl()));
  EXPECT_EQ(store->settings().applyPrompt(), std::optional<QUuid>(card->id())) << "the running agent has the old environment";
  EXPECT_TRUE(testenv::waitUntil([&] { return control->shownLabel() == "alpha"; }, testenv::kSlowWait));
  EXPECT_EQ(control->value().gateway()->tint(), QColor(Theme::Colors::always()));

  // Narrow: the header drops the control and the overflow menu carries the choices.
  view.setProposedSize(400, 400);
  view.flush();
  EXPECT_FALSE(view.header()->shownItems().contains("model"));
  std::unique_ptr<QMenu> overflow(view.header()->buildOverflowMenu(nullptr));
  QMenu* models = nullptr;
  for (QAction* action : overflow->actions())
    if (action->menu() && action->text() == localized("Cockpit Menu OpenRouter")) models = action->menu();
  ASSERT_TRUE(models) << actionTexts(*overflow).join(" | ").toStdString();
  EXPECT_TRUE(actionTexts(*models).contains("beta&&gamma")) << actionTexts(*models).join(" | ").toStdString();
  EXPECT_FALSE(actionTexts(*models).join(" ").contains("dangerously"));

  // Another base URL makes the choice inert: the vault's default, the idle tint and the old URL.
  store->userStores().vaults.setVaults({globalGateway(QString(server.baseUrl()).replace("127.0.0.1", "127.0.0.2"))});
  ASSERT_TRUE(testenv::waitUntil([&] { return control->shownLabel() == "default"; }, testenv::kSlowWait));
  EXPECT_EQ(control->value().gateway()->tint(), QColor(Theme::Colors::textTertiary()));
  EXPECT_TRUE(control->toolTip().contains(server.baseUrl())) << control->toolTip().toStdString();
}

TEST_F(CardModelMenuTest, ShellCardsAndCardsWithoutAGatewayShowNoControl) {
  stores().vaults.setVaults({});
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("sh"));
  CockpitSession* agent = openAgent(*store, QStringLiteral("plain"));
  ASSERT_TRUE(shell && agent);
  CockpitCardView shellView(shell, CardViewParts::of(*store));
  CockpitCardView agentView(agent, CardViewParts::of(*store));
  for (CockpitCardView* view : {&shellView, &agentView}) {
    view->setProposedSize(600, 400);
    view->show();
    view->flush();
    EXPECT_FALSE(view->header()->shownItems().contains("model"));
  }
  EXPECT_EQ(shellView.header()->modelMenu(), nullptr);
  std::unique_ptr<QMenu> overflow(agentView.header()->buildOverflowMenu(nullptr));
  EXPECT_FALSE(actionTexts(*overflow).contains(localized("Cockpit Menu OpenRouter")));
}
