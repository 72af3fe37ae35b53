// The gateway model field over a real catalogue fed by a loopback gateway: the listed ids in the
// catalogue's order, a pick replacing typed text, the status line through loading, failure and
// refusal, and no list without a usable base URL.
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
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
  EXPECT_EQ(main.statusLine()->text(), QString()) << "the help tells what an empty field means: not under a model";
  main.setText(QString());
  EXPECT_EQ(main.statusLine()->text(), "help");
  main.setText("mid");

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

// A listing of `count` ids "m-0000", "m-0001", …
QByteArray listingOf(int count) {
  QByteArray body = "{\"object\": \"list\", \"data\": [";
  for (int i = 0; i < count; ++i)
    body += (i ? "," : "") + QByteArray("{\"id\": \"m-") + QByteArray::number(i).rightJustified(4, '0') + "\"}";
  return body + "]}";
}

QStringList entryTexts(const QMenu* menu) {
  QStringList out;
  for (const QAction* action : menu->actions()) out.append(action->text());
  return out;
}

// Up to the limit every id is an entry of the menu; past it the menu holds as few runs as the
// limit allows, all of one size but the last (which may be shorter), each a submenu named after its first and last id and filled when it opens, so that every id
// is still one entry, in the catalogue's order.
TEST_F(GatewayModelFieldTest, ALongListIsCutIntoEvenRunsOfSubmenusFilledWhenTheyOpen) {
  const struct {
    int ids;
    QList<int> runs;  // none: every id on the menu itself
  } cases[] = {{GatewayModelField::menuFlatLimit, {}}, {GatewayModelField::menuFlatLimit + 1, {51, 50}}, {250, {84, 84, 82}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ids);
    modelsAnswer = answer(200, listingOf(c.ids));
    GatewayCatalog catalog;
    GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
    field.show();
    catalog.refreshNow(server.baseUrl(), "k");
    ASSERT_TRUE(settles(catalog));
    const QStringList ids = field.listedIds();
    ASSERT_EQ(ids.size(), c.ids);
    QMenu* menu = field.listButton()->menu();
    menu->popup(field.mapToGlobal(QPoint(0, 0)));
    if (c.runs.isEmpty()) {
      EXPECT_EQ(entryTexts(menu), ids);
      menu->hide();
      continue;
    }
    ASSERT_EQ(menu->actions().size(), c.runs.size());
    QStringList every;
    qsizetype first = 0;
    for (qsizetype run = 0; run < c.runs.size(); ++run) {
      QMenu* group = menu->actions()[run]->menu();
      ASSERT_NE(group, nullptr);
      const qsizetype last = first + c.runs[run] - 1;
      EXPECT_EQ(group->title(), localizedFormat("Gateway Model Range", {ids[first], ids[last]}));
      EXPECT_TRUE(group->isEmpty()) << "filled only when it opens";
      group->popup(field.mapToGlobal(QPoint(0, 0)));
      EXPECT_EQ(group->actions().size(), c.runs[run]);
      every += entryTexts(group);
      group->hide();
      first = last + 1;
    }
    EXPECT_EQ(every, ids);
    menu->hide();
  }
}

// A pick inside a run gives that entry's id, once, whether the entry is triggered or reached by
// the menu's keys (down to the second run, right into it, down one entry, Return).
TEST_F(GatewayModelFieldTest, APickInsideARunGivesItsIdByTriggerOrByKeys) {
  modelsAnswer = answer(200, listingOf(250));
  GatewayCatalog catalog;
  GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
  QStringList told;
  field.onChanged = [&](const QString& text) { told.append(text); };
  field.show();
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  QMenu* menu = field.listButton()->menu();
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  ASSERT_EQ(menu->actions().size(), 3);
  QMenu* third = menu->actions()[2]->menu();
  third->popup(field.mapToGlobal(QPoint(0, 0)));
  third->actions()[5]->trigger();
  EXPECT_EQ(field.text(), "m-0173") << "84 + 84 ids before the third run";
  EXPECT_EQ(told, QStringList{"m-0173"});
  third->hide();
  menu->hide();

  told.clear();
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Down);
  QTest::keyClick(menu, Qt::Key_Right);
  QMenu* second = menu->actions()[1]->menu();
  ASSERT_TRUE(testenv::waitUntil([&] { return second->isVisible(); }));
  QTest::keyClick(second, Qt::Key_Down);
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_EQ(field.text(), "m-0085") << "the second entry of the second run";
  EXPECT_EQ(told, QStringList{"m-0085"});
  EXPECT_FALSE(menu->isVisible()) << "a pick closes the menu";
}

// A change while the runs are open remakes the menu from the new list: a short list is flat
// again and the runs are gone.
TEST_F(GatewayModelFieldTest, AChangeWhileARunIsOpenRemakesTheMenu) {
  modelsAnswer = answer(200, listingOf(250));
  GatewayCatalog catalog;
  GatewayModelField field("Model", "help", server.baseUrl(), &catalog);
  field.show();
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  QMenu* menu = field.listButton()->menu();
  menu->popup(field.mapToGlobal(QPoint(0, 0)));
  QPointer<QMenu> run = menu->actions()[0]->menu();
  run->popup(field.mapToGlobal(QPoint(0, 0)));
  modelsAnswer = answer(200, kFieldListing);
  catalog.refreshNow(server.baseUrl(), "k");
  ASSERT_TRUE(settles(catalog));
  EXPECT_EQ(entryTexts(menu), (QStringList{"alpha", "mid", "zeta"}));
  EXPECT_TRUE(testenv::waitUntil([&] { return run.isNull(); })) << "the old runs are deleted";
  menu->actions()[2]->trigger();
  EXPECT_EQ(field.text(), "zeta");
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
