// The toolkit's own windows the app opens (the folder chooser) wear the app's palette in both
// appearances, and follow a change of appearance.
#include <QFileDialog>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

#include "kit/appearance.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_folder_chooser.h"
#include "kit/widgets/theme_recolor.h"

namespace {

void expectThemed(const QWidget& window, ColorScheme scheme) {
  const QPalette palette = window.palette();
  EXPECT_EQ(palette.color(QPalette::Window), Theme::Colors::background.resolve(scheme));
  EXPECT_EQ(palette.color(QPalette::Base), Theme::Colors::surface.resolve(scheme));
  EXPECT_EQ(palette.color(QPalette::Text), Theme::Colors::textPrimary.resolve(scheme));
  EXPECT_EQ(palette.color(QPalette::Button), Theme::Colors::elevated.resolve(scheme));
}

TEST(ThemedDialogs, TheFolderChooserWearsTheAppsPaletteInLightAndDark) {
  const auto restore = qScopeGuard([] { Appearance::shared().setMode(AppearanceMode::system); });
  for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
    Appearance::shared().setMode(mode);
    const ColorScheme scheme = Appearance::shared().scheme();
    SCOPED_TRACE(int(scheme));
    QWidget parent;
    DialogFolderChooser().choose(&parent, QStringLiteral("Open"), [](std::optional<QString>) {});
    auto* dialog = parent.findChild<QFileDialog*>();
    ASSERT_NE(dialog, nullptr);
    expectThemed(*dialog, scheme);
    const ColorScheme other = scheme == ColorScheme::light ? ColorScheme::dark : ColorScheme::light;
    ThemeRecolor::recolor(dialog, scheme, other);
    expectThemed(*dialog, other);
    dialog->reject();
  }
}

}  // namespace
