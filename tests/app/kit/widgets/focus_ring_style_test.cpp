// The application style's focus frame is the kit's ring: a flat push button, a push button styled
// plain by a style sheet and an auto-raised tool button each show accent pixels once Tab brings
// the focus to them, and none when a click gave it.

#include "kit/widgets/keyboard/focus_ring_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "kit/theme.h"
#include "support/pixel_count.h"

namespace {

int accentPixels(QWidget* widget) { return pixeltest::near(widget->grab().toImage(), Theme::Colors::accent(), 40); }

TEST(FocusRingStyleTest, EveryButtonTheKeyboardReachesShowsTheRing) {
  FocusRingStyle::install();
  FocusRingStyle::install();
  ASSERT_TRUE(qobject_cast<FocusRingStyle*>(QApplication::style()));
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* flat = new QPushButton(QStringLiteral("Export PDF"), &window);
  flat->setFlat(true);
  auto* plain = new QPushButton(QStringLiteral("Back"), &window);
  plain->setFlat(true);
  plain->setStyleSheet(QStringLiteral("QPushButton { border: none; color: #666666; padding: 4px 8px; }"));
  auto* tool = new QToolButton(&window);
  tool->setText(QStringLiteral("All groups"));
  tool->setAutoRaise(true);
  for (QWidget* w : std::initializer_list<QWidget*>{flat, plain, tool}) row->addWidget(w);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{flat, plain, tool}) {
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(accentPixels(button), 0) << button->text().toStdString() << ": a click shows no ring";
  }
  // Tab from the button before it, as the keyboard moves the focus.
  QWidget* previous = tool;
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{flat, plain, tool}) {
    previous->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(previous, Qt::Key_Tab);
    previous = button;
    ASSERT_TRUE(button->hasFocus()) << button->text().toStdString();
    EXPECT_GT(accentPixels(button), 2 * button->width()) << button->text().toStdString() << ": the ring goes round it";
  }
}

}  // namespace
