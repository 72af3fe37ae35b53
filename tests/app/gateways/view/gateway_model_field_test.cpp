// The gateway model field over a real catalogue fed by a loopback gateway: the listed ids in the
// catalogue's order, a pick replacing typed text, the status line through loading, failure and
// refusal, and no list without a usable base URL.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/gateways/gateway_http_fixture.h"
#include "gateways/gateway_catalog.h"
#include "gateways/view/gateway_model_field.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

const QByteArray kFieldListing = json(R"({"object": "list", "data": [{"id": "zeta"}, {"id": "alpha"}, {"id": "mid"}]})");

class GatewayModelFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.setHandler([this](const LoopbackHttpServer::Request& request) {
      if (request.path == "/v1/models") return modelsAnswer;
      return answer(404);
    });
  }
  bool settles(GatewayCatalog& catalog) {
    return testenv::waitUntil(
        [&] { return catalog.state(server.baseUrl()).kind != GatewayCatalog::State::Kind::loading; });
  }
  static bool deny(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == QColor(Theme::Colors::deny());
  }

  LoopbackHttpServer server;
  LoopbackHttpServer::Response modelsAnswer = answer(200, kFieldListing);
};

TEST_F(GatewayModelFieldTest, ListsTheCatalogueAndFollowsItsStates) {
  GatewayCatalog catalog;
  modelsAnswer = answer(200, kFieldListing, 300);
  GatewayModelField main("Model", "help", server.baseUrl() + "/v1/", &catalog);
  GatewayModelField fast("Fast", "fast help", server.baseUrl(), &catalog);
  QStringList told;
  main.onChanged = [&](const QString& text) { told.append(text); };
  main.show();
  EXPECT_TRUE(main.listButton()->isHidden()) << "nothing held yet";
  EXPECT_EQ(main.statusLine()->text(), "help");
  catalog.refreshNow(server.baseUrl(), "k");
  EXPECT_EQ(main.statusLine()->text(), localized("Cockpit Gateway Loading"));
  EXPECT_TRUE(deny(main.statusLine())) << "loading is told in the deny colour";
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(main.listedIds(), (QStringList{"alpha", "mid", "zeta"})) << "the catalogue's order, /v1/ or not";
  EXPECT_EQ(fast.listedIds(), main.listedIds());
  EXPECT_FALSE(main.listButton()->isHidden());
  EXPECT_EQ(main.statusLine()->text(), "help");
  EXPECT_FALSE(deny(main.statusLine()));
  QTest::keyClicks(main.field(), "typed");
  QMenu* menu = main.listButton()->menu();
  menu->popup(main.mapToGlobal(QPoint(0, 0)));
  ASSERT_EQ(menu->actions().size(), 3);
  menu->actions()[1]->trigger();
  menu->hide();
  EXPECT_EQ(main.text(), "mid");
  EXPECT_EQ(told.last(), "mid");
  EXPECT_EQ(told.first(), "t") << "typing is told keystroke by keystroke";

  modelsAnswer = answer(401);
  catalog.refreshNow(server.baseUrl(), "k");
  EXPECT_TRUE(testenv::waitUntil([&] { return main.statusLine()->text() == localized("Cockpit Gateway Unauthorized"); }))
      << main.statusLine()->text().toStdString();
  EXPECT_TRUE(deny(main.statusLine()));
  EXPECT_EQ(main.listedIds(), (QStringList{"alpha", "mid", "zeta"})) << "a list held before is still offered";
}

// The menu's entries are made when it opens, from the list held then: a change while it is
// closed makes none, a change while it is open remakes them, and a list that empties hides the
// button and closes the menu.
TEST_F(GatewayModelFieldTest, TheMenuIsMadeWhenItOpensFromTheListHeldThen) {
  GatewayCatalog catalog;
  GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
  field.show();
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  QMenu* menu = field.listButton()->menu();
  ASSERT_FALSE(field.listButton()->isHidden());
  EXPECT_TRUE(menu->actions().isEmpty()) << "a catalogue change makes no entries";

  const auto texts = [menu] {
    QStringList out;
    for (const QAction* action : menu->actions()) out.append(action->text());
    return out;
  };
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(texts(), (QStringList{"alpha", "mid", "zeta"}));
  modelsAnswer = answer(200, json(R"({"object": "list", "data": [{"id": "only"}]})"));
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(texts(), QStringList{"only"}) << "a change while open remakes the entries";
  const QAction* made = menu->actions().value(0);
  menu->hide();
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(texts(), QStringList{"only"}) << "reopening makes each entry once";
  EXPECT_EQ(menu->actions().value(0), made) << "with no change between, the entries are kept";
  menu->hide();
  field.setBaseURL(server.baseUrl() + "/v1");
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(texts(), QStringList{"only"}) << "the same gateway written another way";

  modelsAnswer = answer(200, json(R"({"object": "list", "data": []})"));
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  EXPECT_TRUE(field.listButton()->isHidden());
  EXPECT_FALSE(menu->isVisible()) << "an emptied list closes the menu";
}

// An id with "&" is shown as it is (not as a shortcut mark) and a pick gives the id itself.
TEST_F(GatewayModelFieldTest, AnIdWithAnAmpersandShowsAndPicksAsItIs) {
  modelsAnswer = answer(200, json(R"({"object": "list", "data": [{"id": "r&d/model"}]})"));
  GatewayCatalog catalog;
  GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
  field.show();
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  QMenu* menu = field.listButton()->menu();
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->iconText(), "r&d/model");
  menu->actions()[0]->trigger();
  EXPECT_EQ(field.text(), "r&d/model");
  menu->hide();
}

// A gateway that offers no list, and one that fails: each status in the deny colour.
TEST_F(GatewayModelFieldTest, FailuresShowTheirStatus) {
  const struct {
    LoopbackHttpServer::Response reply;
    QString status;
  } cases[] = {
      {answer(404), localized("Cockpit Gateway No List")},
      {answer(500), localizedFormat("Cockpit Gateway Failed", {"HTTP 500"})},
  };
  for (const auto& c : cases) {
    GatewayCatalog catalog;
    modelsAnswer = c.reply;
    GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
    catalog.refreshNow(server.baseUrl(), "k");
    EXPECT_TRUE(testenv::waitUntil([&] { return field.statusLine()->text() == c.status; }))
        << field.statusLine()->text().toStdString();
    EXPECT_TRUE(deny(field.statusLine()));
    EXPECT_TRUE(field.listButton()->isHidden());
  }
}

TEST_F(GatewayModelFieldTest, NoUsableBaseURLNoListAndTheHelp) {
  GatewayCatalog catalog;
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  for (const std::optional<QString>& base : {std::optional<QString>(), std::optional<QString>("not a url")}) {
    GatewayModelField field("Model", "help", base, &catalog);
    EXPECT_TRUE(field.listButton()->isHidden());
    EXPECT_EQ(field.statusLine()->text(), "help");
    EXPECT_FALSE(deny(field.statusLine()));
    field.setBaseURL(server.baseUrl());
    EXPECT_FALSE(field.listButton()->isHidden()) << "a base URL given later brings the list";
  }
}

}  // namespace
