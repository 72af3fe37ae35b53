// The keys that close a window and the keys that press buttons, on real widgets offscreen: Escape
// and Ctrl+W close a window as its × does unless a widget inside took them; Return presses the
// focused button of any kind, and in a window that asked for it the default button when the focus
// is on something that does not take Return.

#include "kit/widgets/keyboard/button_keys.h"
#include "kit/widgets/keyboard/window_keys.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "kit/theme.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

// A window whose × only hides it and says so, as the app's kept windows do.
class HidingWindow : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->ignore();
    hide();
  }
};

// A field that keeps Escape for itself, as a rename field does.
class EscapeTakingField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  int escapes = 0;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      ++escapes;
      event->accept();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }
};

void press(QWidget* receiver, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(receiver, key, modifiers);
}

TEST(WindowKeysTest, EscapeAndCloseKeyCloseTheWindowAsItsCrossDoesUnlessSomethingInsideTookThem) {
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool fromTakingField;
    bool closes;
  };
  const Case cases[] = {
      {"Escape from a plain field", Qt::Key_Escape, Qt::NoModifier, false, true},
      {"Ctrl+W from a plain field", Qt::Key_W, Qt::ControlModifier, false, true},
      {"Escape the field keeps", Qt::Key_Escape, Qt::NoModifier, true, false},
      {"Ctrl+W past the field that keeps only Escape", Qt::Key_W, Qt::ControlModifier, true, true},
      {"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier, false, false},
      {"a plain W", Qt::Key_W, Qt::NoModifier, false, false},
  };
  for (const Case& c : cases) {
    HidingWindow window;
    auto* row = new QHBoxLayout(&window);
    auto* plain = new QLineEdit(&window);
    auto* taking = new EscapeTakingField(&window);
    row->addWidget(plain);
    row->addWidget(taking);
    WindowKeys::closeOnEscape(&window);
    WindowKeys::closeOnEscape(&window);  // a second call adds nothing
    window.show();
    QWidget* focus = c.fromTakingField ? static_cast<QWidget*>(taking) : plain;
    focus->setFocus();
    press(focus, c.key, c.modifiers);
    EXPECT_EQ(window.closes, c.closes ? 1 : 0) << c.what;
    EXPECT_EQ(window.isVisible(), !c.closes) << c.what;
  }
}

TEST(WindowKeysTest, AWindowWithNothingFocusedClosesToo) {
  QWidget window;
  new QLabel(QStringLiteral("nothing to focus"), &window);
  WindowKeys::closeOnEscape(&window);
  window.show();
  press(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

struct ButtonRig {
  ButtonRig() {
    ButtonKeys::install();
    auto* row = new QHBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{push, flat, tool, surface, box, radio, field, primary}) row->addWidget(w);
    flat->setFlat(true);
    surface->setFocusPolicy(Qt::StrongFocus);
    primary->setDefault(true);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  QWidget window;
  QPushButton* push = new QPushButton(QStringLiteral("Push"), &window);
  QPushButton* flat = new QPushButton(QStringLiteral("Export"), &window);
  QToolButton* tool = new QToolButton(&window);
  SuperficieDeClique* surface =
      SuperficieDeClique::plainText(QStringLiteral("Close"), Theme::Colors::textSecondary, QFont(), &window);
  QCheckBox* box = new QCheckBox(QStringLiteral("Accept"), &window);
  QRadioButton* radio = new QRadioButton(QStringLiteral("One"), &window);
  QLineEdit* field = new QLineEdit(&window);
  QPushButton* primary = new QPushButton(QStringLiteral("Next"), &window);
};

TEST(ButtonKeysTest, ReturnAndEnterPressTheFocusedButtonOfEveryKind) {
  ButtonRig rig;
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{rig.push, rig.flat, rig.tool, rig.surface}) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      QSignalSpy clicked(button, &QAbstractButton::clicked);
      QSignalSpy primary(rig.primary, &QAbstractButton::clicked);
      button->setFocus(Qt::TabFocusReason);
      press(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      EXPECT_EQ(clicked.count(), 1) << button->text().toStdString() << " " << key;
      EXPECT_EQ(primary.count(), 0) << "the focused button only";
    }
  }
  // With a modifier, or on a disabled button, Return presses nothing.
  QSignalSpy pushed(rig.push, &QAbstractButton::clicked);
  rig.push->setFocus(Qt::TabFocusReason);
  press(rig.push, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(pushed.count(), 0);
}

TEST(ButtonKeysTest, AReturnNothingTookPressesTheDefaultButtonOnlyInAWindowThatAskedForIt) {
  struct Case {
    const char* what;
    bool asked;
    bool primaryEnabled;
    bool pressed;
  };
  for (const Case& c : {Case{"asked", true, true, true}, Case{"not asked", false, true, false},
                        Case{"default disabled", true, false, false}}) {
    ButtonRig rig;
    if (c.asked) ButtonKeys::pressDefaultOnReturn(&rig.window);
    rig.primary->setEnabled(c.primaryEnabled);
    rig.box->setChecked(true);
    for (QWidget* focus : std::initializer_list<QWidget*>{rig.box, rig.radio, rig.field}) {
      QSignalSpy primary(rig.primary, &QAbstractButton::clicked);
      focus->setFocus(Qt::MouseFocusReason);
      press(focus, Qt::Key_Return);
      EXPECT_EQ(primary.count(), c.pressed ? 1 : 0) << c.what << " " << focus->metaObject()->className();
    }
    EXPECT_TRUE(rig.box->isChecked()) << "Return never ticks: Space does";
  }
}

TEST(ButtonKeysTest, ADialogsFocusedToolButtonIsPressedAndItsOwnDefaultStillAnswers) {
  ButtonKeys::install();
  QDialog dialog;
  auto* row = new QHBoxLayout(&dialog);
  auto* tool = new QToolButton(&dialog);
  auto* field = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  row->addWidget(tool);
  row->addWidget(field);
  row->addWidget(ok);
  QSignalSpy toolClicked(tool, &QAbstractButton::clicked);
  QSignalSpy okClicked(ok, &QAbstractButton::clicked);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  tool->setFocus(Qt::TabFocusReason);
  press(tool, Qt::Key_Return);
  EXPECT_EQ(toolClicked.count(), 1);
  EXPECT_EQ(okClicked.count(), 0);
  field->setFocus();
  press(field, Qt::Key_Return);
  EXPECT_EQ(okClicked.count(), 1);
}

}  // namespace
