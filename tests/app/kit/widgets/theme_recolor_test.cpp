// Colours widgets were handed once move to the other appearance with it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/theme_recolor.h"

namespace {

using Theme::Colors::accent;
using Theme::Colors::rowFill;
using Theme::Colors::textPrimary;
using Theme::Colors::textSecondary;

TEST(ThemeRecolor, PaletteColoursAtAnyOpacityFindTheirCounterpartAndOthersStay) {
  struct Case {
    const char* name;
    QColor color;
    std::optional<QColor> expected;
  };
  const Case cases[] = {
      {"a text colour", textPrimary.light(), textPrimary.dark()},
      {"at an opacity", Theme::withOpacity(accent.light(), 0.35), Theme::withOpacity(accent.dark(), 0.35)},
      {"a colour with its own alpha", rowFill.light(), rowFill.dark()},
      {"not the palette's", QColor(12, 34, 56), std::nullopt},
      {"transparent", QColor(Qt::transparent), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto moved = ThemeRecolor::counterpart(c.color, ColorScheme::light, ColorScheme::dark);
    ASSERT_EQ(moved.has_value(), c.expected.has_value()) << c.name;
    if (!moved) continue;
    EXPECT_EQ(moved->rgb() & 0xFFFFFF, c.expected->rgb() & 0xFFFFFF) << c.name;
    EXPECT_NEAR(moved->alphaF(), c.expected->alphaF(), 0.01) << c.name;
  }
  EXPECT_EQ(ThemeRecolor::recolorStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: #123456; }")
                                                .arg(textSecondary.light().name(), accent.light().name(QColor::HexArgb)),
                                            ColorScheme::light, ColorScheme::dark),
            QStringLiteral("QPushButton { color: %1; background: %2; border: #123456; }")
                .arg(textSecondary.dark().name(), accent.dark().name(QColor::HexArgb)));
}

TEST(ThemeRecolor, AWindowsLabelsAndButtonsTakeTheNewAppearanceAndBack) {
  QWidget window;
  QLabel* label = PlainLabel::create(&window);
  PlainLabel::setTextColor(label, textSecondary.light());
  auto* button = new QPushButton(&window);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(textPrimary.light().name(QColor::HexArgb)));
  auto* untouched = new QLabel(&window);
  const QColor inherited = untouched->palette().color(QPalette::WindowText);

  ThemeRecolor::recolor(&window, ColorScheme::light, ColorScheme::dark);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), textSecondary.dark());
  EXPECT_TRUE(button->styleSheet().contains(textPrimary.dark().name(QColor::HexArgb)));
  EXPECT_EQ(untouched->palette().color(QPalette::WindowText), inherited) << "a colour nobody set stays";

  ThemeRecolor::recolor(&window, ColorScheme::dark, ColorScheme::light);
  EXPECT_EQ(label->palette().color(QPalette::WindowText), textSecondary.light());
  EXPECT_TRUE(button->styleSheet().contains(textPrimary.light().name(QColor::HexArgb)));
}

}  // namespace
