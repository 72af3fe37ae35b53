#include <gtest/gtest.h>

#include <QFile>

#include "card_model_menu_fixtures.h"
#include "gateway_fixtures.h"
#include "gateway_http_fixture.h"
#include "gateways/bedrock_vault.h"
#include "gateways/card_model_menu_value.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

using CardModelMenu::CompactItem;
using ItemKind = CompactItem::Kind;

const QUuid kCard = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000070}"));
const QColor kIdle(1, 2, 3);

CardGatewayMenuValue gatewayMenu(const ModelChoice& choice, std::optional<QString> choiceBaseURL = std::nullopt,
                                 const char* baseURL = "https://gw.example/v1", const char* model = "vendor/default") {
  EnvVault vault = vaultOf("gw", VaultKind::gateway,
                           {{"ANTHROPIC_BASE_URL", baseURL}, {"ANTHROPIC_AUTH_TOKEN", "k"}, {"ANTHROPIC_MODEL", model}});
  return CardGatewayMenuValue::from(vault, kCard, choice, choiceBaseURL, kIdle);
}

// The titles of the items, "--" for a divider, "[x]"/"[ ]" before toggles, ">" before submenus.
QStringList shape(const QList<CompactItem>& items) {
  QStringList out;
  for (const CompactItem& item : items) {
    switch (item.kind) {
      case ItemKind::section: out << "# " + item.title; break;
      case ItemKind::divider: out << "--"; break;
      case ItemKind::configure: out << "! " + item.title; break;
      case ItemKind::toggle: out << (item.on ? "[x] " : "[ ] ") + item.title; break;
      case ItemKind::submenu: out << "> " + item.title + " (" + shape(item.children).join(", ") + ")"; break;
    }
  }
  return out;
}

QStringList firstSectionShape(const ModelChoice& choice) { return shape(CardModelMenu::firstSection(choice)); }

TEST(CardGatewayMenu, InertChoicesFollowTheNormalisedBaseURL) {
  const ModelChoice model = ModelChoice::openRouter("m");
  struct Case {
    const char* what;
    ModelChoice choice;
    std::optional<QString> choiceBaseURL;
    const char* baseURL;
    bool inert;
  };
  const Case cases[] = {
      {"a trailing /v1 and slash normalise alike", model, QString("https://gw.example/"), "https://gw.example/v1", false},
      {"another host", model, QString("https://other.example"), "https://gw.example", true},
      {"no choice base URL", model, std::nullopt, "https://gw.example", false},
      {"a vault without a usable base URL", model, QString("https://other.example"), "", false},
      {"an unusable choice URL against a usable one", model, QString("ftp://x"), "https://gw.example", true},
      {"automatic is never inert", ModelChoice::automatic(), QString("https://other.example"), "https://gw.example", false},
  };
  for (const Case& c : cases) EXPECT_EQ(gatewayMenu(c.choice, c.choiceBaseURL, c.baseURL).escolhaInerte(), c.inert) << c.what;
  // Two unusable URLs count as the same.
  EXPECT_FALSE(CardModelMenu::escolhaInerte(model, QString("nope"), QString("also nope")));
}

TEST(CardGatewayMenu, LabelTintAndHelpPerChoice) {
  const QColor always = Theme::Colors::always();
  const QString vaultName = "gw";
  struct Case {
    const char* what;
    CardGatewayMenuValue menu;
    std::optional<QString> label;
    QColor tint;
    QString help;
  };
  const Case cases[] = {
      {"native: icon only, idle", gatewayMenu(ModelChoice::native()), std::nullopt, kIdle,
       localizedFormat("Cockpit Gateway Help Vault", {vaultName})},
      {"automatic with a default", gatewayMenu(ModelChoice::automatic()), QString("default"), always,
       localizedFormat("Cockpit Gateway Help Model", {"vendor/default", vaultName})},
      {"automatic without a default", gatewayMenu(ModelChoice::automatic(), {}, "https://gw.example", ""), std::nullopt,
       always, localizedFormat("Cockpit Gateway Help Vault", {vaultName})},
      {"a model in effect", gatewayMenu(ModelChoice::openRouter("x/y/alpha")), QString("alpha"), always,
       localizedFormat("Cockpit Gateway Help Model", {"x/y/alpha", vaultName})},
      {"an inert model falls back, the old URL shown without its secrets",
       gatewayMenu(ModelChoice::openRouter("alpha"), QString("https://user:pw@old.example/v1?key=s#f")), QString("default"),
       kIdle, localizedFormat("Cockpit Gateway Changed", {"https://old.example/v1"})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.menu.rotulo(), c.label) << c.what;
    EXPECT_EQ(c.menu.tint(), c.tint) << c.what;
    EXPECT_EQ(c.menu.ajuda(), c.help) << c.what;
  }
  CardGatewayMenuValue unnamed = gatewayMenu(ModelChoice::automatic());
  unnamed.vaultName.reset();
  EXPECT_EQ(unnamed.tint(), kIdle);
  EXPECT_EQ(unnamed.rotulo(), std::nullopt);
  EXPECT_EQ(unnamed.ajuda(), "");
}

TEST(CardGatewayMenu, SymbolsPerKindAndEqualityWithoutTheKey) {
  EXPECT_EQ(CardGatewayMenuValue::symbolFor(VaultKind::gateway), "server.rack");
  EXPECT_EQ(CardGatewayMenuValue::symbolFor(VaultKind::bedrock), "cloud");
  EXPECT_EQ(CardGatewayMenuValue::symbolFor(VaultKind::vertex), "cloud.fill");
  EXPECT_EQ(CardGatewayMenuValue::symbolFor(VaultKind::generic), "circle");
  EXPECT_EQ(CardGatewayMenuValue::symbolFor(std::nullopt), "circle");

  const CardGatewayMenuValue base = gatewayMenu(ModelChoice::openRouter("m", 1000));
  CardGatewayMenuValue otherKey = base;
  otherKey.apiKey = "another key";
  EXPECT_EQ(base, otherKey);
  CardGatewayMenuValue otherWindow = base;
  otherWindow.choice = ModelChoice::openRouter("m", 2000);
  EXPECT_NE(base, otherWindow);
  CardGatewayMenuValue otherURL = base;
  otherURL.choiceBaseURL = "https://x";
  EXPECT_NE(base, otherURL);
}

TEST(CardGatewayMenu, CompactItemsFromTheCatalogueElseTheCuratedIds) {
  const QString configure = "! " + localized("Cockpit Gateway Configure");
  const QString section = "# " + localized("Cockpit Menu Gateway");
  // No base URL and no curated ids: only the first section, the divider and configure.
  EnvVault bare = vaultOf("bare", VaultKind::gateway, {{"ANTHROPIC_AUTH_TOKEN", "k"}});
  GatewayCatalog empty;
  const CardGatewayMenuValue none = CardGatewayMenuValue::from(bare, kCard, ModelChoice::automatic(), {}, kIdle);
  EXPECT_EQ(shape(none.itensCompactos(empty)), (firstSectionShape(ModelChoice::automatic()) + QStringList{"--", configure}));

  // Curated ids carry no window.
  EnvVault bedrock = vaultOf("br", VaultKind::bedrock, {{"AWS_REGION", "us-east-1"}});
  const CardGatewayMenuValue cloud = CardGatewayMenuValue::from(bedrock, kCard, ModelChoice::automatic(), {}, kIdle);
  const QList<CompactItem> curated = cloud.itensCompactos(empty);
  ASSERT_GT(curated.size(), 5);
  EXPECT_EQ(curated[3].title, section.mid(2));
  EXPECT_EQ(curated[4].whenOn, ModelChoice::openRouter(BedrockVault::knownModels().first()));

  // A catalogue list wins over curated ids; a model's toggle is on whatever its window, and off
  // returns to automatic.
  const auto catalog = gatewayCatalogWith("https://gw.example/v1/", {{"a/one", {}, 200000, {}, {}}, {"b&c", {}, {}, {}, {}}});
  ASSERT_EQ(catalog->models("https://gw.example").size(), 2);
  const CardGatewayMenuValue listed = gatewayMenu(ModelChoice::openRouter("a/one", 5));
  const QList<CompactItem> items = listed.itensCompactos(*catalog);
  EXPECT_EQ(shape(items), (firstSectionShape(listed.choice) +
                           QStringList{section, "[x] a/one", "[ ] b&&c", "--", configure}));
  EXPECT_EQ(items[4].whenOn, ModelChoice::openRouter("a/one", 200000));
  EXPECT_EQ(items[4].whenOff, ModelChoice::automatic());
}

TEST(CardModelMenus, TheFirstSectionTogglesAsTheMenusSay) {
  const QList<CompactItem> onAutomatic = CardModelMenu::firstSection(ModelChoice::automatic());
  ASSERT_EQ(onAutomatic.size(), 3);
  EXPECT_TRUE(onAutomatic[1].on);
  // Choosing the automatic item while it is on keeps automatic.
  EXPECT_EQ(onAutomatic[1].whenOff, ModelChoice::automatic());
  const QList<CompactItem> onNative = CardModelMenu::firstSection(ModelChoice::native());
  EXPECT_TRUE(onNative[2].on);
  EXPECT_EQ(onNative[2].whenOff, ModelChoice::automatic());
  EXPECT_EQ(onNative[2].whenOn, ModelChoice::native());
}

class CardGatewayPickerRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      return request.path == "/v1/models" ? listing : answer(404);
    });
  }
  LoopbackHttpServer server;
  LoopbackHttpServer::Response listing = answer(200, R"({"data": [{"id": "vendor/alpha"}, {"id": "Beta"}]})");
};

TEST_F(CardGatewayPickerRulesTest, StatusLinesFollowTheCatalogue) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Response listing;
    QString expected;
  };
  const Case cases[] = {
      {"ready", answer(200, R"({"data": [{"id": "vendor/alpha"}]})"), localized("Cockpit Gateway No Metadata")},
      {"no list", answer(404), localized("Cockpit Gateway No List")},
      {"refused key", answer(401), localized("Cockpit Gateway Unauthorized")},
      {"failure with its message", answer(500), localizedFormat("Cockpit Gateway Failed", {"HTTP 500"})},
  };
  const std::string base = server.baseUrl().toStdString();
  for (const Case& c : cases) {
    listing = c.listing;
    QFile::remove(GatewayCatalog::file());  // an earlier case's list would serve a failure
    GatewayCatalog catalog;
    const CardGatewayMenuValue menu = gatewayMenu(ModelChoice::automatic(), {}, base.c_str());
    EXPECT_EQ(CardGatewayPickerRules::estado(menu, catalog), std::nullopt) << "idle: " << c.what;
    catalog.refreshNow(*menu.baseURL, "k");
    EXPECT_EQ(CardGatewayPickerRules::estado(menu, catalog), localized("Cockpit Gateway Loading")) << c.what;
    ASSERT_TRUE(testenv::waitUntil(
        [&] { return catalog.state(*menu.baseURL).kind != GatewayCatalog::State::Kind::loading; }, testenv::kSlowWait));
    EXPECT_EQ(CardGatewayPickerRules::estado(menu, catalog), c.expected) << c.what;
  }
  GatewayCatalog catalog;
  EnvVault bedrock = vaultOf("br", VaultKind::bedrock);
  EXPECT_EQ(CardGatewayPickerRules::estado(CardGatewayMenuValue::from(bedrock, kCard, {}, {}, kIdle), catalog),
            localized("Cloud Setup Models Note"));
  EnvVault bare = vaultOf("bare", VaultKind::gateway);
  EXPECT_EQ(CardGatewayPickerRules::estado(CardGatewayMenuValue::from(bare, kCard, {}, {}, kIdle), catalog), std::nullopt);
}

TEST(CardGatewayPickerRules, SearchManualRowAndDetails) {
  const auto catalog =
      gatewayCatalogWith("https://gw.example", {{"vendor/alpha", {}, 131072, {}, {}}, {"Beta", {}, 999, {}, {}}, {"gamma", {}, {}, {}, {}}});
  const CardGatewayMenuValue menu = gatewayMenu(ModelChoice::automatic());
  const auto listed = [&](const QString& busca) { return idsOf(CardGatewayPickerRules::modelos(menu, *catalog, busca)); };
  EXPECT_EQ(listed(""), (QStringList{"vendor/alpha", "Beta", "gamma"}));
  EXPECT_EQ(listed("ALPHA"), (QStringList{"vendor/alpha"}));
  EXPECT_EQ(listed(" alpha"), QStringList{}) << "the search is used as typed";

  struct Case {
    const char* busca;
    bool manualRow;
  };
  const Case cases[] = {{"", false}, {"Beta", false}, {"beta", true}, {"nothing here", true}, {"-x", false}, {"a\x07", false}};
  for (const Case& c : cases) {
    const QString busca = QString::fromUtf8(c.busca);
    EXPECT_EQ(CardGatewayPickerRules::showsManualRow(busca, CardGatewayPickerRules::modelos(menu, *catalog, busca)), c.manualRow)
        << c.busca;
  }
  EXPECT_EQ(CardGatewayPickerRules::detail({"m", {}, 131072, {}, {}}), "131k");
  EXPECT_EQ(CardGatewayPickerRules::detail({"m", {}, 999, {}, {}}), "0k");
  EXPECT_EQ(CardGatewayPickerRules::detail({"m", {}, {}, {}, {}}), std::nullopt);
}

TEST(CardModelMenus, IdsThatCannotBePassedSafelyAreOfferedNowhere) {
  const QStringList unsafe{"--dangerously-skip-permissions", "-x", QString("bell\x07"), "tab\there", QString("del\x7F"),
                           QString("line\u2028sep"), QString("para\u2029sep"), ""};
  for (const QString& id : unsafe) EXPECT_FALSE(CardModelMenu::isOfferableId(id)) << id.toStdString();
  for (const QString id : {"vendor/alpha", "beta&gamma", "a-b", " spaced"}) EXPECT_TRUE(CardModelMenu::isOfferableId(id));

  QList<GatewayModel> gatewayModels{{"vendor/alpha", {}, {}, {}, {}}};
  for (const QString& id : unsafe) gatewayModels.append({id, {}, {}, {}, {}});
  const auto catalog = gatewayCatalogWith("https://gw.example", gatewayModels);
  const CardGatewayMenuValue menu = gatewayMenu(ModelChoice::automatic());
  EXPECT_EQ(idsOf(CardGatewayPickerRules::modelos(menu, *catalog, "")), QStringList{"vendor/alpha"});
  QStringList titles;
  for (const CompactItem& item : menu.itensCompactos(*catalog))
    if (item.kind == ItemKind::toggle) titles << item.title;
  EXPECT_EQ(titles.size(), 3) << titles.join(" | ").toStdString();

  QList<OpenRouterModel> routerModels{{"anthropic/safe", "Safe", {}, {}, {}}};
  for (const QString id : {"-anthropic/x", "anthropic/\x01x", "vendor/\tx"}) routerModels.append({id, "Bad", {}, {}, {}});
  const auto router = openRouterCatalogWith(routerModels);
  ASSERT_EQ(router->models().size(), 4);
  const CardOpenRouterMenuValue openRouter =
      CardOpenRouterMenuValue::from(vaultOf("or", VaultKind::openRouter), kCard, ModelChoice::automatic(), kIdle);
  const QStringList items = shape(openRouter.itensCompactos(*router));
  EXPECT_FALSE(items.join("\n").contains("Bad")) << items.join("\n").toStdString();
  EXPECT_TRUE(items.contains("[ ] Safe"));
}

TEST(CardModelMenus, ShownURLs) {
  EXPECT_EQ(CardModelMenu::shownBaseURL("http://u:secret@127.0.0.1:8080/v1?token=t#x"), "http://127.0.0.1:8080/v1");
}

TEST(CardOpenRouterMenu, LabelTintHelpAndCompactItems) {
  const QColor always = Theme::Colors::always();
  const EnvVault named = vaultOf("or", VaultKind::openRouter, {{"ANTHROPIC_MODEL", "anthropic/claude-sonnet"}});
  const EnvVault plain = vaultOf("plain", VaultKind::openRouter);
  struct Case {
    const char* what;
    CardOpenRouterMenuValue menu;
    std::optional<QString> label;
    QColor tint;
    bool dimmed;
    QString help;
  };
  const Case cases[] = {
      {"a model", CardOpenRouterMenuValue::from(named, kCard, ModelChoice::openRouter("x/y/z"), kIdle), QString("z"), always,
       false, localizedFormat("Cockpit OpenRouter Help Model", {"x/y/z"})},
      {"an id of slashes", CardOpenRouterMenuValue::from(named, kCard, ModelChoice::openRouter("//"), kIdle), QString("//"),
       always, false, localizedFormat("Cockpit OpenRouter Help Model", {"//"})},
      {"automatic with the vault's model", CardOpenRouterMenuValue::from(named, kCard, ModelChoice::automatic(), kIdle),
       QString("claude-sonnet"), always, false, localizedFormat("Cockpit OpenRouter Help Default", {"anthropic/claude-sonnet"})},
      {"automatic without one", CardOpenRouterMenuValue::from(plain, kCard, ModelChoice::automatic(), kIdle), std::nullopt,
       always, false, localizedFormat("Cockpit OpenRouter Help Vault", {"plain"})},
      {"native", CardOpenRouterMenuValue::from(named, kCard, ModelChoice::native(), kIdle), std::nullopt, kIdle, true,
       localized("Cockpit OpenRouter Help Native")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.menu.rotulo(), c.label) << c.what;
    EXPECT_EQ(c.menu.tint(), c.tint) << c.what;
    EXPECT_EQ(c.menu.dimmed(), c.dimmed) << c.what;
    EXPECT_EQ(c.menu.ajuda(), c.help) << c.what;
  }
  // Not an OpenRouter vault (or none): nothing shows.
  EXPECT_FALSE(CardOpenRouterMenuValue::from(vaultOf("gw", VaultKind::gateway), kCard, {}, kIdle).vaultName);
  EXPECT_FALSE(CardOpenRouterMenuValue::from(std::nullopt, kCard, {}, kIdle).vaultName);

  const QString configure = "! " + localized("Cockpit OpenRouter Configure");
  // A catalogue that has loaded nothing yet (an empty cache file would start a fetch).
  OpenRouterCatalog empty;
  const CardOpenRouterMenuValue menu = CardOpenRouterMenuValue::from(named, kCard, ModelChoice::openRouter("b/2", 1), kIdle);
  EXPECT_EQ(shape(menu.itensCompactos(empty)), (firstSectionShape(menu.choice) + QStringList{"--", configure}));

  const auto catalog = openRouterCatalogWith({{"anthropic/s", "Anthropic: Sonnet", 200000, 3, 15},
                                              {"b/2", "B: Two & more", 9, {}, {}},
                                              {"a/1", "A: One", {}, {}, {}}});
  const QList<CompactItem> items = menu.itensCompactos(*catalog);
  EXPECT_EQ(shape(items), (firstSectionShape(menu.choice) +
                           QStringList{"# " + localized("Cockpit OpenRouter Anthropic Section"), "[ ] Sonnet",
                                       "# " + localized("Cockpit OpenRouter Others Section"), "> a ([ ] One)",
                                       "> b ([x] Two && more)", "--", configure}));
  // The chosen model is on though the catalogue now reports another window; its pick carries the
  // catalogue's window, and switching it off returns to automatic.
  const CompactItem& two = items[7].children[0];
  EXPECT_EQ(two.whenOn, ModelChoice::openRouter("b/2", 9));
  EXPECT_EQ(two.whenOff, ModelChoice::automatic());
}

TEST(CardModelMenus, TheCardShowsTheGatewayMenuUnlessItsGatewayIsOpenRouter) {
  const EnvVault gateway = vaultOf("gw", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://gw.example"}});
  const EnvVault untyped = vaultOf("plain", std::nullopt, {{"ANTHROPIC_BASE_URL", "https://gw.example"}});
  const EnvVault openRouter = vaultOf("or", VaultKind::openRouter);
  const auto value = [](const std::optional<EnvVault>& vault) {
    return CardModelMenuValue::gatewayMenu(vault, kCard, ModelChoice::automatic(), std::nullopt, kIdle);
  };
  ASSERT_NE(value(gateway).gateway(), nullptr);
  EXPECT_EQ(value(gateway).gateway()->symbol, "server.rack");
  EXPECT_EQ(value(untyped).gateway()->symbol, "circle");
  EXPECT_NE(value(openRouter).openRouter(), nullptr);
  EXPECT_TRUE(value(openRouter).shown());
  EXPECT_FALSE(value(std::nullopt).shown());
  EXPECT_EQ(value(gateway), value(gateway));
  EXPECT_NE(value(gateway), value(openRouter));
}

}  // namespace
