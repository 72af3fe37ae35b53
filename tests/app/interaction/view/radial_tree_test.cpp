// The radial menu's real tree, as the composition root builds it: its items in order with their
// titles, symbols and kinds, what each run item calls (the command typed, its label and whether a
// return confirms it, the permission mode, the usage panel, the notices, the terminal, the
// pointer, talk), and titles that keep the language of the moment the tree was built.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScopeGuard>
#include <QStringList>

#include "interaction/permission_mode.h"
#include "interaction/view/radial_wiring.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "support/toast_watch.h"

namespace {

// One item as the table below names it: a title key, a symbol (empty: none), a kind and, for a run
// item, what running it calls as the recorder writes it.
struct Expected {
  const char* title;
  const char* symbol;
  RadialMenuItem::Kind kind;
  QString calls;
  std::vector<Expected> children;
};

using K = RadialMenuItem::Kind;

Expected back() { return {"Back", "arrow.uturn.left", K::back, {}, {}}; }

QString injected(const char* command, const char* label, bool confirm) {
  return QStringLiteral("inject %1 | %2 | %3").arg(QLatin1String(command), localized(QLatin1String(label)),
                                                   confirm ? QStringLiteral("confirm") : QStringLiteral("no confirm"));
}

QString mode(PermissionMode m) { return QStringLiteral("mode ") + PermissionModes::rawValue(m); }

QString notice(const char* key) { return QStringLiteral("toast ") + localized(QLatin1String(key)); }

std::vector<Expected> expectedTree() {
  return {
      {"Model", "cpu", K::submenu, {},
       {{"Fable", "", K::run, injected("/model fable", "Model Fable", true), {}},
        {"Opus", "", K::run, injected("/model opus", "Model Opus", true), {}},
        {"Sonnet", "", K::run, injected("/model sonnet", "Model Sonnet", true), {}},
        {"Haiku", "", K::run, injected("/model haiku", "Model Haiku", true), {}},
        back()}},
      {"Effort", "gauge.medium", K::submenu, {},
       {{"max", "", K::run, injected("/effort max", "Effort Max", false), {}},
        {"xhigh", "", K::run, injected("/effort xhigh", "Effort XHigh", false), {}},
        {"high", "", K::run, injected("/effort high", "Effort High", false), {}},
        {"medium", "", K::run, injected("/effort medium", "Effort Medium", false), {}},
        {"low", "", K::run, injected("/effort low", "Effort Low", false), {}},
        back()}},
      {"Mode", "slider.horizontal.3", K::submenu, {},
       {{"Plan", "list.bullet.clipboard", K::run, mode(PermissionMode::plan), {}},
        {"Auto", "bolt.fill", K::run, mode(PermissionMode::auto_), {}},
        {"Manual", "hand.raised.fill", K::run, mode(PermissionMode::manual), {}},
        {"Accept Edits", "checkmark.circle.fill", K::run, mode(PermissionMode::acceptEdits), {}},
        back()}},
      {"Usage", "chart.bar.fill", K::submenu, {},
       {{"Claude Code", "terminal", K::run, QStringLiteral("usage panel"), {}},
        {"Cursor", "cursorarrow.rays", K::run, notice("Cursor Usage Coming Soon"), {}},
        back()}},
      {"Show", "location.fill", K::run, QStringLiteral("agent terminal"), {}},
      {"Mouse", "cursorarrow.rays", K::run, QStringLiteral("cursor"), {}},
      {"Speak", "waveform", K::submenu, {},
       {{"Cockpit", "steeringwheel", K::run, QStringLiteral("talk cc"), {}},
        {"Claude Chat", "sparkles", K::run, QStringLiteral("talk talk"), {}},
        {"Cursor", "cursorarrow.rays", K::run, notice("Cursor Coming Soon"), {}},
        back()}},
      {"Close", "xmark", K::close, {}, {}},
  };
}

class RadialTreeTest : public ::testing::Test {
 protected:
  // The tree over actions that write down what they were asked.
  RadialMenuItems build() {
    RadialWiring::TreeActions actions;
    actions.commands.injectCommand = [this](const QString& command, const QString& label, bool confirm) {
      calls.append(QStringLiteral("inject %1 | %2 | %3").arg(command, label, confirm ? QStringLiteral("confirm") : QStringLiteral("no confirm")));
    };
    actions.commands.setMode = [this](PermissionMode m) { calls.append(mode(m)); };
    actions.showUsagePanel = [this] { calls.append(QStringLiteral("usage panel")); };
    actions.showAgentTerminal = [this] { calls.append(QStringLiteral("agent terminal")); };
    actions.startCursor = [this] { calls.append(QStringLiteral("cursor")); };
    actions.startTalk = [this](const QString& target) { calls.append(QStringLiteral("talk ") + target); };
    return RadialWiring::tree(actions);
  }

  // Checks the items against the table, running each run item and reading what it called.
  void check(const RadialMenuItems& items, const std::vector<Expected>& expected, const QString& path) {
    ASSERT_EQ(items.size(), expected.size()) << path.toStdString();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const RadialMenuItem& item = *items[i];
      const Expected& want = expected[i];
      const QString at = path + QStringLiteral(" › ") + QLatin1String(want.title);
      SCOPED_TRACE(at.toStdString());
      EXPECT_EQ(item.title, localized(QLatin1String(want.title)));
      EXPECT_EQ(item.systemImage, *want.symbol ? std::optional(QString::fromLatin1(want.symbol)) : std::nullopt);
      EXPECT_EQ(item.kind, want.kind);
      if (want.kind == K::submenu) check(item.children, want.children, at);
      if (want.kind != K::run) continue;
      ASSERT_TRUE(item.action);
      calls.clear();
      item.action();
      if (want.calls.startsWith(QStringLiteral("toast "))) {
        EXPECT_TRUE(toasts.waitFor(want.calls.mid(6))) << toasts.messages().join(" | ").toStdString();
      } else {
        EXPECT_TRUE(testenv::waitUntil([&] { return !calls.isEmpty(); }, std::chrono::seconds(10)));
        EXPECT_EQ(calls, QStringList{want.calls});
      }
    }
  }

  QStringList calls;
  ToastWatch toasts;
};

TEST_F(RadialTreeTest, EightRootsEndingInCloseEverySubmenuEndingInBackAndEachItemCallsItsAction) {
  ASSERT_TRUE(toasts.drain());
  check(build(), expectedTree(), QStringLiteral("root"));
}

TEST_F(RadialTreeTest, TitlesKeepTheLanguageOfTheBuild) {
  LocalizationManager& texts = LocalizationManager::shared();
  const UILanguage before = texts.currentLanguage();
  const auto restore = qScopeGuard([&] { texts.setCurrentLanguage(before); });
  texts.setCurrentLanguage(UILanguage::english);
  const RadialMenuItems built = build();
  texts.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(built.front()->title, QStringLiteral("Model"));
  EXPECT_EQ(built.front()->children.back()->title, QStringLiteral("Back"));
  EXPECT_EQ(built.back()->title, QStringLiteral("Close"));
  const RadialMenuItems later = build();
  EXPECT_EQ(later.front()->title, QStringLiteral("Modelo")) << "a tree built now speaks the new language";
  EXPECT_EQ(later.front()->children.back()->title, QStringLiteral("Voltar"));
}

}  // namespace
