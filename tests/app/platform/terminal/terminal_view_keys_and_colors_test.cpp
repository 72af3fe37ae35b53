// The view without a process: Shift+PageUp and Shift+PageDown page through the scrollback with a
// thin scrollbar while scrolled back, and the default colours follow the appearance.
#include <QKeyEvent>
#include <QTest>
#include <cmath>

#include "kit/appearance.h"
#include "platform/terminal/view/terminal_view.h"
#include "recording_session.h"

namespace {

struct KeyRecordingView : private RecordingSessionHolder, TerminalView {
  KeyRecordingView() : TerminalView(recording) {}
  QByteArray& sent = recording.sent;
};

class ViewKeys : public ::testing::Test {
 protected:
  ViewKeys() {
    view.resize(400, 240);
    view.show();
    for (int i = 0; i < 200; ++i) view.surface().feed("line " + QByteArray::number(i) + "\r\n");
  }
  void press(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&view, &event);
  }
  KeyRecordingView view;
};

}  // namespace

TEST_F(ViewKeys, ShiftPageKeysScrollAPageOfTheScrollbackAndSendNothing) {
  const int page = view.surface().rows() - 1;
  ASSERT_GT(page, 2);
  EXPECT_TRUE(view.scrollbarThumb().isEmpty()) << "no scrollbar at the bottom";
  press(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(view.scrollOffset(), page);
  press(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(view.scrollOffset(), 2 * page);
  const QRectF thumb = view.scrollbarThumb();
  ASSERT_FALSE(thumb.isEmpty());
  EXPECT_LE(thumb.width(), 4.0);
  EXPECT_GE(thumb.right(), view.width() - 4.0);
  // The thumb is drawn on the right edge, in the text's colour.
  const QImage shot = view.grab().toImage();
  const QColor drawn = shot.pixelColor(static_cast<int>(thumb.center().x()), static_cast<int>(thumb.center().y()));
  EXPECT_NE(drawn, view.terminalPalette().background());
  press(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(view.scrollOffset(), page);
  press(Qt::Key_PageDown, Qt::ShiftModifier);
  press(Qt::Key_PageDown, Qt::ShiftModifier);
  EXPECT_EQ(view.scrollOffset(), 0);
  EXPECT_TRUE(view.scrollbarThumb().isEmpty());
  EXPECT_TRUE(view.sent.isEmpty()) << view.sent.toStdString();
  // PageUp alone is the program's.
  press(Qt::Key_PageUp, Qt::NoModifier);
  EXPECT_EQ(view.sent, QByteArray("\x1b[5~"));
}

TEST_F(ViewKeys, OnTheAlternateScreenShiftPageKeysGoToTheProgram) {
  view.surface().feed("\x1b[?1049h");
  press(Qt::Key_PageUp, Qt::ShiftModifier);
  EXPECT_EQ(view.scrollOffset(), 0);
  EXPECT_EQ(view.sent, QByteArray("\x1b[5;2~"));
}

TEST(ViewColors, ThemeColorsFollowTheAppearanceWithTheNamedColoursOfEachScheme) {
  Appearance& appearance = Appearance::shared();
  appearance.setMode(AppearanceMode::light);
  TerminalSession session;
  TerminalView view(session);
  view.setThemeColors(Theme::Colors::background, Theme::Colors::textPrimary);
  EXPECT_EQ(view.terminalPalette().background(), Theme::Colors::background.light());
  EXPECT_EQ(view.terminalPalette().foreground(), Theme::Colors::textPrimary.light());
  const QColor lightYellow = view.terminalPalette().indexed(3);
  appearance.setMode(AppearanceMode::dark);
  EXPECT_EQ(view.terminalPalette().background(), Theme::Colors::background.dark());
  EXPECT_EQ(view.terminalPalette().foreground(), Theme::Colors::textPrimary.dark());
  EXPECT_NE(view.terminalPalette().indexed(3), lightYellow);
  // Drawn so: the empty screen is the dark background.
  view.resize(200, 100);
  EXPECT_EQ(view.grab().toImage().pixelColor(100, 50), Theme::Colors::background.dark());
  // Colours set outright stay put.
  view.setBackgroundColor(Qt::red);
  appearance.setMode(AppearanceMode::light);
  EXPECT_EQ(view.terminalPalette().background(), QColor(Qt::red));
  appearance.setMode(AppearanceMode::system);
}

TEST(ViewColors, TheLightNamedColoursReadOnALightBackground) {
  TerminalPalette palette;
  palette.setScheme(ColorScheme::light);
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double ground = luminance(Theme::Colors::background.light());
  // The hues programs print text in (red to cyan, plain and bright) at 4.5:1 or better.
  for (const int index : {1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14})
    EXPECT_GE((ground + 0.05) / (luminance(palette.indexed(index)) + 0.05), 4.5) << index;
}
