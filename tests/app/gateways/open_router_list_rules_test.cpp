#include <gtest/gtest.h>

#include "gateways/open_router_list_rules.h"
#include "kit/localization_manager.h"

namespace {

using Tier = OpenRouterModel::PriceTier;
using OpenRouterListRules::Filter;
using OpenRouterListRules::VendorCount;
using OpenRouterListRules::VendorGroup;

OpenRouterModel routerModel(const QString& id, const QString& name = {}, std::optional<qint64> window = std::nullopt,
            std::optional<double> prompt = std::nullopt, std::optional<double> completion = std::nullopt) {
  return {id, name.isEmpty() ? id : name, window, prompt, completion};
}

QStringList routerIds(const QList<OpenRouterModel>& models) {
  QStringList out;
  for (const OpenRouterModel& m : models) out << m.id;
  return out;
}

TEST(OpenRouterListRules, ShortLabelsAndDisplayNames) {
  const std::pair<const char*, const char*> labels[] = {
      {"vendor/model-x", "model-x"}, {"a/b/c", "c"}, {"plain", "plain"}, {"/x/", "x"}, {"", ""},
      {"///", "///"},                {"a//b", "b"},  {"a/", "a"}};
  for (const auto& [id, expected] : labels) EXPECT_EQ(OpenRouterListRules::rotuloCurto(id), expected) << id;
  const std::pair<const char*, const char*> names[] = {
      {"Vendor: OpenRouterModel X", "OpenRouterModel X"}, {"A: B: C", "B: C"}, {"Vendor:OpenRouterModel", "Vendor:OpenRouterModel"}, {": X", "X"}, {"Plain", "Plain"}};
  for (const auto& [name, expected] : names) EXPECT_EQ(OpenRouterListRules::displayName(routerModel("v/m", name)), expected) << name;
}

TEST(OpenRouterListRules, GroupsByVendorSortedWithoutCaseAndKeepsOrderInside) {
  const QList<VendorGroup> groups = OpenRouterListRules::agrupar({routerModel("b/1"), routerModel("A/2"), routerModel("a/3"), routerModel("c/4"), routerModel("b/5")});
  ASSERT_EQ(groups.size(), 4);
  // Vendors equal but for case stay in first-seen order.
  EXPECT_EQ(groups[0].fornecedor, "A");
  EXPECT_EQ(groups[1].fornecedor, "a");
  EXPECT_EQ(groups[2].fornecedor, "b");
  EXPECT_EQ(routerIds(groups[2].modelos), (QStringList{"b/1", "b/5"}));
  EXPECT_EQ(groups[3].fornecedor, "c");
  EXPECT_TRUE(OpenRouterListRules::agrupar({}).isEmpty());
  // The vendor of an id without a slash, or with a leading one, follows the model's own rule.
  EXPECT_EQ(OpenRouterListRules::agrupar({routerModel("/x/y")}).at(0).fornecedor, "x");
}

TEST(OpenRouterListRules, VendorCountsMostFirstThenCodePointOrder) {
  const QList<VendorCount> counts = OpenRouterListRules::fornecedores({routerModel("z/1"), routerModel("z/2"), routerModel("z/3"), routerModel("a/1"), routerModel("a/2"),
                                                  routerModel("a/3"), routerModel("B/1"), routerModel("a2/1")});
  const QList<VendorCount> expected{{"a", 3}, {"z", 3}, {"B", 1}, {"a2", 1}};
  EXPECT_EQ(counts, expected);
  EXPECT_TRUE(OpenRouterListRules::fornecedores({}).isEmpty());
}

TEST(OpenRouterListRules, FilterTable) {
  const QList<OpenRouterModel> all{
      routerModel("openai/gpt-5", "OpenAI: GPT-5", 400000, 1.25, 10),
      routerModel("anthropic/claude-sonnet", "Anthropic: Claude Sonnet", 200000, 3, 15),
      routerModel("free/zero", "Zero", 128000, 0, 0),
      routerModel("meta/llama", "Meta: Llama", 127999, 0.1, 0.3),
      routerModel("x/unpriced", "Unpriced"),
  };
  struct Case {
    const char* what;
    Filter filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"nothing chosen keeps all", {}, routerIds(all)},
      {"search trimmed of spaces", {"  gpt  ", {}, {}, {}}, {"openai/gpt-5"}},
      {"a search of spaces filters nothing", {"   ", {}, {}, {}}, routerIds(all)},
      {"a line break is not trimmed", {"gpt\n", {}, {}, {}}, {}},
      {"a vendor's word matches through the id", {"openai", {}, {}, {}}, {"openai/gpt-5"}},
      {"the vendor prefix of the name is not searched", {"Meta:", {}, {}, {}}, {}},
      {"case is ignored", {"SONNET", {}, {}, {}}, {"anthropic/claude-sonnet"}},
      {"tiers are alternatives", {{}, {Tier::free, Tier::low}, {}, {}}, {"free/zero", "meta/llama"}},
      {"a tier drops models without prices", {{}, {Tier::high}, {}, {}}, {"anthropic/claude-sonnet"}},
      {"window at its bound", {{}, {}, 128000, {}}, {"openai/gpt-5", "anthropic/claude-sonnet", "free/zero"}},
      {"window 0 keeps models without one", {{}, {}, 0, {}}, routerIds(all)},
      {"vendor exact", {{}, {}, {}, QString("anthropic")}, {"anthropic/claude-sonnet"}},
      {"vendor is case-sensitive", {{}, {}, {}, QString("Anthropic")}, {}},
      {"all conditions together", {"o", {Tier::high}, 128000, QString("anthropic")}, {"anthropic/claude-sonnet"}},
      {"one failing condition drops it", {"o", {Tier::medium}, 128000, QString("anthropic")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(routerIds(OpenRouterListRules::filtrar(all, c.filter)), c.expected) << c.what;
  EXPECT_TRUE(OpenRouterListRules::semFiltro({"search", {}, {}, {}}));
  EXPECT_FALSE(OpenRouterListRules::semFiltro({{}, {Tier::free}, {}, {}}));
  EXPECT_FALSE(OpenRouterListRules::semFiltro({{}, {}, 0, {}}));
  EXPECT_FALSE(OpenRouterListRules::semFiltro({{}, {}, {}, QString()}));
}

TEST(OpenRouterListRules, WindowLabelsDetailLinesAndTierLabels) {
  const std::pair<qint64, const char*> windows[] = {{999, "999"}, {1000, "1k"},   {999999, "999k"}, {1000000, "1M"},
                                                    {131072, "131k"}, {1048576, "1M"}, {0, "0"},       {-5, "-5"}};
  for (const auto& [tokens, expected] : windows) EXPECT_EQ(OpenRouterListRules::janelaCurta(tokens), expected) << tokens;

  const auto pair = [](const QString& prompt, const QString& completion) {
    return localizedFormat("Cockpit OpenRouter Price Pair", {prompt, completion});
  };
  struct Case {
    OpenRouterModel model;
    std::optional<QString> expected;
  };
  const Case cases[] = {
      {routerModel("a/b", {}, 200000, 3, 15), "200k \u00B7 " + pair("3.00", "15")},
      {routerModel("a/b", {}, 0, 0.15, 3), pair("0.15", "3.00")},
      {routerModel("a/b", {}, 128000, 1.0), QString("128k")},
      {routerModel("a/b"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenRouterListRules::detalhe(c.model), c.expected) << c.model.id.toStdString();
  EXPECT_EQ(OpenRouterListRules::formatPrice(0.15), "0.15");
  EXPECT_EQ(OpenRouterListRules::formatPrice(3), "3.00");
  EXPECT_EQ(OpenRouterListRules::formatPrice(15), "15");
  EXPECT_EQ(OpenRouterListRules::formatPrice(9.999), "10.00");

  EXPECT_EQ(OpenRouterListRules::tierLabel(Tier::free), localized("Cockpit OpenRouter Tier Free"));
  EXPECT_EQ(OpenRouterListRules::tierLabel(Tier::high), "$$$");
  EXPECT_EQ(OpenRouterListRules::tierLabel(Tier::unknown), std::nullopt);
}

}  // namespace
