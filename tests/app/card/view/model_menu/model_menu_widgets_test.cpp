// The model controls' widgets offscreen: the popover's order of pick and close, fresh pickers on
// each opening, the OpenRouter filters, the compact menu's items, placement and the lazily
// painted list.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/gateways/card_model_menu_fixtures.h"
#include "app/gateways/gateway_fixtures.h"
#include "card/view/model_menu/card_gateway_picker.h"
#include "card/view/model_menu/card_model_menu_button.h"
#include "card/view/model_menu/card_open_router_picker.h"
#include "card/view/model_menu/compact_model_menu.h"
#include "card/view/model_menu/model_list_view.h"
#include "card/view/model_menu/model_menu_popover.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"

namespace {

const QUuid kMenuCard = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-000000000071}"));

QStringList rowTitles(const ModelListView& list, ModelListView::Row::Kind kind = ModelListView::Row::Kind::choice) {
  QStringList out;
  for (const ModelListView::Row& row : list.rows())
    if (row.kind == kind) out << row.title;
  return out;
}

void clickRow(ModelListView& list, const QString& title) {
  for (qsizetype i = 0; i < list.rows().size(); ++i) {
    if (list.rows()[i].title != title) continue;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect(i).center());
    return;
  }
  ADD_FAILURE() << "no row " << title.toStdString();
}

QList<OpenRouterModel> routerListing() {
  return {{"anthropic/claude-sonnet", "Anthropic: Claude Sonnet", 1000000, 3, 15},
          {"anthropic/claude-haiku", "Anthropic: Claude Haiku", 200000, 1, 5},
          {"openai/gpt-5", "OpenAI: GPT-5", 400000, 1.25, 10},
          {"meta/llama", "Meta: Llama", 131072, 0.1, 0.3}};
}

CardModelMenuValue bedrockValue(const ModelChoice& choice) {
  return CardModelMenuValue::gatewayMenu(vaultOf("br", VaultKind::bedrock), kMenuCard, choice, std::nullopt, QColor(1, 2, 3));
}

}  // namespace

TEST(ModelMenuPopover, APickIsHandedOnBeforeThePopoverClosesAndConfigureClosesFirst) {
  CardModelMenuButton button;
  button.setValue(bedrockValue(ModelChoice::automatic()));
  button.resize(button.sizeHint());
  button.show();
  QList<std::pair<ModelChoice, bool>> picks;  // the choice and whether the popover was still open
  button.onChoose = [&](const ModelChoice& choice) { picks.append({choice, button.popover() && button.popover()->isVisible()}); };
  std::optional<bool> openAtConfigure;
  button.onGatewayConfigure = [&] { openAtConfigure = button.popover() && button.popover()->isVisible(); };

  button.openPicker();
  ASSERT_TRUE(button.popover());
  auto* picker = qobject_cast<CardGatewayPicker*>(button.popover()->content());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(testenv::waitUntil([&] { return button.popover()->isVisible(); }, testenv::kSlowWait));
  EXPECT_EQ(picker->statusLine()->text(), localized("Cloud Setup Models Note"));
  clickRow(*picker->list(), localized("Cockpit OpenRouter Native Item"));
  ASSERT_EQ(picks.size(), 1);
  EXPECT_EQ(picks[0].first, ModelChoice::native());
  EXPECT_TRUE(picks[0].second) << "the pick runs while the popover is still open";
  EXPECT_TRUE(testenv::waitUntil([&] { return !button.popover(); }, testenv::kSlowWait)) << "then it closes";

  button.openPicker();
  picker = qobject_cast<CardGatewayPicker*>(button.popover()->content());
  ASSERT_TRUE(picker);
  picker->configureButton()->click();
  ASSERT_TRUE(openAtConfigure.has_value());
  EXPECT_FALSE(*openAtConfigure) << "configure runs after the popover closed";

  button.openPicker();
  QTest::keyClick(button.popover(), Qt::Key_Escape);
  EXPECT_TRUE(testenv::waitUntil([&] { return !button.popover(); }, testenv::kSlowWait)) << "Escape closes it";
}

TEST(ModelMenuPopover, EachOpeningStartsWithoutSearchOrFilter) {
  testenv::writeFile(OpenRouterCatalog::file(),
                     OpenRouterModelCache::encode({QDateTime::currentDateTimeUtc(), routerListing()}));
  OpenRouterCatalog::shared().refreshIfNeeded();
  ASSERT_EQ(OpenRouterCatalog::shared().models().size(), 4);
  CardModelMenuButton button;
  button.setValue(CardModelMenuValue::gatewayMenu(vaultOf("or", VaultKind::openRouter), kMenuCard, ModelChoice::automatic(),
                                                  std::nullopt, QColor(1, 2, 3)));
  button.show();
  button.openPicker();
  auto* picker = qobject_cast<CardOpenRouterPicker*>(button.popover()->content());
  ASSERT_TRUE(picker);
  EXPECT_TRUE(testenv::waitUntil([&] { return picker->searchField()->hasFocus(); }, testenv::kSlowWait))
      << "the search field takes the focus";
  QTest::keyClicks(picker->searchField(), "gpt");
  picker->toggleTier(OpenRouterModel::PriceTier::high);
  button.popover()->close();
  ASSERT_TRUE(testenv::waitUntil([&] { return !button.popover(); }, testenv::kSlowWait));

  button.openPicker();
  picker = qobject_cast<CardOpenRouterPicker*>(button.popover()->content());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->searchField()->text(), "");
  EXPECT_EQ(picker->filter(), OpenRouterListRules::Filter{});
  EXPECT_EQ(rowTitles(*picker->list()).size(), 2 + 4);
}

TEST(CardOpenRouterPickerView, SearchFiltersPillsAndTheVendorChoice) {
  const auto catalog = openRouterCatalogWith(routerListing());
  CardOpenRouterPicker picker(ModelChoice::openRouter("meta/llama", 1), QString("anthropic/claude-sonnet"), *catalog);
  picker.show();
  const QString automatic = localized("Cockpit OpenRouter Automatic Item");
  const QString native = localized("Cockpit OpenRouter Native Item");
  EXPECT_EQ(rowTitles(*picker.list()), (QStringList{automatic, native, "Claude Sonnet", "Claude Haiku", "GPT-5", "Llama"}));
  EXPECT_EQ(picker.list()->rows()[0].idLine, QString("anthropic/claude-sonnet")) << "the vault's model under automatic";
  EXPECT_TRUE(picker.list()->rows().last().marked) << "marked by id whatever the window";
  EXPECT_EQ(rowTitles(*picker.list(), ModelListView::Row::Kind::caption),
            (QStringList{localized("Cockpit OpenRouter Anthropic Section"), localized("Cockpit OpenRouter Others Section")}));

  QTest::keyClicks(picker.searchField(), "sonnet");
  EXPECT_EQ(rowTitles(*picker.list()), QStringList{"Claude Sonnet"}) << "a search hides the automatic and native rows";
  picker.searchField()->setText("   ");
  EXPECT_EQ(rowTitles(*picker.list()).size(), 4) << "spaces hide them but filter nothing";
  picker.searchField()->clear();
  EXPECT_EQ(rowTitles(*picker.list()).size(), 6);

  EXPECT_FALSE(picker.clearFiltersButton()->isVisibleTo(&picker));
  picker.windowPills()[0]->click();
  picker.windowPills()[1]->click();
  EXPECT_FALSE(picker.windowPills()[0]->isChecked());
  EXPECT_TRUE(picker.windowPills()[1]->isChecked());
  EXPECT_EQ(rowTitles(*picker.list()), (QStringList{"Claude Sonnet", "GPT-5"}));
  EXPECT_TRUE(picker.clearFiltersButton()->isVisibleTo(&picker));
  picker.windowPills()[1]->click();
  EXPECT_EQ(picker.filter().janelaMinima, std::nullopt);

  picker.setVendor(QString("anthropic"));
  EXPECT_TRUE(picker.anthropicPill()->isChecked()) << "the menu's vendor lights the pill";
  EXPECT_EQ(rowTitles(*picker.list(), ModelListView::Row::Kind::caption), QStringList{localized("Cockpit OpenRouter Anthropic Section")});
  picker.anthropicPill()->click();
  EXPECT_EQ(picker.vendorMenuButton()->text(), localized("Cockpit OpenRouter Vendor"));

  QTest::keyClicks(picker.searchField(), "zzz");
  picker.tierPills()[0]->click();
  EXPECT_EQ(rowTitles(*picker.list(), ModelListView::Row::Kind::notice), QStringList{localized("Cockpit OpenRouter No Match")});
  picker.clearFiltersButton()->click();
  EXPECT_EQ(picker.searchField()->text(), "zzz") << "clearing the filters leaves the search";

  // The vendor menu counts the whole catalogue.
  QStringList vendorItems;
  for (QAction* action : picker.vendorMenuButton()->menu()->actions())
    if (!action->isSeparator()) vendorItems << action->text();
  EXPECT_EQ(vendorItems, (QStringList{localized("Cockpit OpenRouter Vendor All"),
                                      localizedFormat("Cockpit OpenRouter Vendor Count", {"anthropic", "2"}),
                                      localizedFormat("Cockpit OpenRouter Vendor Count", {"meta", "1"}),
                                      localizedFormat("Cockpit OpenRouter Vendor Count", {"openai", "1"})}));
}

TEST(CardGatewayPickerView, ListsTheGatewayModelsWithATypedIdRowAndTheWarning) {
  const auto catalog = gatewayCatalogWith("https://gw.example", {{"vendor/alpha", {}, 200000, {}, {}}, {"Beta", {}, {}, {}, {}}});
  EnvVault vault = vaultOf("gw", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://gw.example"}, {"ANTHROPIC_AUTH_TOKEN", "k"}});
  const CardGatewayMenuValue inert =
      CardGatewayMenuValue::from(vault, kMenuCard, ModelChoice::openRouter("Beta"), QString("https://old.example?k=s"), {});
  CardGatewayPicker picker(inert, *catalog);
  picker.show();
  EXPECT_TRUE(picker.warningLine()->isVisibleTo(&picker));
  EXPECT_FALSE(picker.warningLine()->text().contains("k=s"));
  EXPECT_EQ(picker.statusLine()->text(), localized("Cockpit Gateway No Metadata"));
  EXPECT_TRUE(picker.list()->rows().last().marked) << "the mark ignores inertness";
  EXPECT_EQ(picker.list()->rows()[3].detail, QString("200k"));

  QList<ModelChoice> picks;
  picker.onChoose = [&](const ModelChoice& choice) { picks << choice; };
  QTest::keyClicks(picker.searchField(), "beta");
  const QString manual = localizedFormat("Cockpit Gateway Manual Id", {"beta"});
  EXPECT_EQ(rowTitles(*picker.list()).mid(2), (QStringList{manual, "Beta"})) << "a case-only difference shows both";
  clickRow(*picker.list(), manual);
  clickRow(*picker.list(), "Beta");
  EXPECT_EQ(picks, (QList<ModelChoice>{ModelChoice::openRouter("beta"), ModelChoice::openRouter("Beta")}));
  picker.searchField()->setText("Beta");
  EXPECT_FALSE(rowTitles(*picker.list()).contains(localizedFormat("Cockpit Gateway Manual Id", {"Beta"})));
}

TEST(CompactModelMenuView, TogglesSendTheirChoicesAndOutsideTextsKeepTheirAmpersands) {
  const auto catalog = gatewayCatalogWith("https://gw.example", {{"beta&gamma", {}, 1000, {}, {}}, {"a\tb", {}, {}, {}, {}}});
  EnvVault vault = vaultOf("gw", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "https://gw.example"}});
  const CardGatewayMenuValue value =
      CardGatewayMenuValue::from(vault, kMenuCard, ModelChoice::openRouter("beta&gamma"), std::nullopt, {});
  QMenu menu;
  QList<ModelChoice> picks;
  int configured = 0;
  CompactModelMenu::fill(&menu, value.itensCompactos(*catalog), [&](const ModelChoice& c) { picks << c; }, [&] { ++configured; });
  QAction* model = nullptr;
  QAction* automatic = nullptr;
  QAction* configure = nullptr;
  for (QAction* action : menu.actions()) {
    if (action->text() == "beta&&gamma") model = action;
    if (action->text() == localized("Cockpit OpenRouter Automatic Item")) automatic = action;
    if (action->text() == localized("Cockpit Gateway Configure")) configure = action;
  }
  ASSERT_TRUE(model && automatic && configure);
  EXPECT_TRUE(model->isChecked());
  EXPECT_EQ(QMenu().addAction(model->text())->iconText(), "beta&gamma") << "the ampersand shows as itself";
  model->trigger();     // on -> off
  automatic->trigger();  // off -> on
  configure->trigger();
  EXPECT_EQ(picks, (QList<ModelChoice>{ModelChoice::automatic(), ModelChoice::automatic()}));
  EXPECT_EQ(configured, 1);
}

TEST(ModelMenuPopover, StaysInsideTheAvailableAreaAboveItsButton) {
  const QRect screen(0, 0, 1000, 800);
  bool above = false;
  EXPECT_EQ(ModelMenuPopover::placement({300, 200}, QRect(450, 500, 20, 14), screen, &above), QRect(309, 300, 300, 200));
  EXPECT_TRUE(above);
  EXPECT_EQ(ModelMenuPopover::placement({300, 200}, QRect(980, 500, 20, 14), screen, &above).right(), 999);
  EXPECT_EQ(ModelMenuPopover::placement({300, 200}, QRect(0, 500, 20, 14), screen, &above).left(), 0);
  const QRect below = ModelMenuPopover::placement({300, 200}, QRect(450, 40, 20, 14), screen, &above);
  EXPECT_FALSE(above);
  EXPECT_EQ(below.top(), 54);
}

TEST(ModelListViewPaint, PaintsOnlyTheRowsInView) {
  ModelListView list(ModelListView::MarkStyle::check);
  QList<ModelListView::Row> rows;
  for (int i = 0; i < 500; ++i)
    rows.append({ModelListView::Row::Kind::choice, QString("Model %1").arg(i), QString("v/m-%1").arg(i), QString("1k"), {}, false,
                 ModelChoice::openRouter(QString("v/m-%1").arg(i))});
  list.setRows(rows);
  list.resize(380, 300);
  list.show();
  list.viewport()->grab();
  EXPECT_GT(list.paintedRows(), 3);
  EXPECT_LT(list.paintedRows(), 30);
  QList<ModelChoice> picks;
  list.onPick = [&](const ModelChoice& c) { picks << c; };
  list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
  clickRow(list, "Model 499");
  EXPECT_EQ(picks, QList<ModelChoice>{ModelChoice::openRouter("v/m-499")});
}
