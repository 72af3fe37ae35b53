// A question in the sheets' frame: drawn on the theme's background in either appearance, not on
// the platform's grey; rejecting buttons lead, the others trail; the keyboard starts on the
// default button, Tab moves along the row, Return takes the default and Escape the escape button.
// And the eliding label the kit's rows use: whole while it fits, elided at its end, never cut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "kit/appearance.h"
#include "kit/theme.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/elided_label.h"
#include "support/shown_text.h"
#include "support/test_env.h"

namespace {

using Role = ConfirmationSheet::Role;

struct Sheet {
  ConfirmationSheet sheet;
  QPushButton* cancel = nullptr;
  QPushButton* sleep = nullptr;
  QPushButton* close = nullptr;
  Sheet() {
    sheet.setText(QStringLiteral("Restart to apply changes?"));
    sheet.setInformativeText(QStringLiteral("The card restarts with the vaults and model chosen now."));
    sleep = sheet.addButton(QStringLiteral("Sleep"), Role::accept);
    close = sheet.addButton(QStringLiteral("Close"), Role::destructive);
    cancel = sheet.addButton(QStringLiteral("Cancel"), Role::reject);
    sheet.setDefaultButton(sleep);
  }
};

TEST(ConfirmationSheet, IsDrawnOnTheThemesBackgroundInBothAppearances) {
  for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
    Appearance::shared().setMode(mode);
    Sheet made;
    made.sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made.sheet));
    const QImage image = made.sheet.grab().toImage();
    const QColor ground = Theme::Colors::background();
    EXPECT_EQ(image.pixelColor(3, 3).rgb(), ground.rgb()) << "the sheet's ground, not the platform's grey";
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3).rgb(), ground.rgb());
    EXPECT_EQ(made.sheet.headingLabel()->palette().color(QPalette::WindowText), Theme::Colors::textPrimary());
    EXPECT_EQ(made.sheet.bodyLabel()->palette().color(QPalette::WindowText), Theme::Colors::textSecondary());
    EXPECT_TRUE(made.sheet.headingLabel()->font().bold() || made.sheet.headingLabel()->font().weight() >= QFont::DemiBold);
    // The heading and the title bar read whole at the sheet's width.
    EXPECT_LE(QFontMetrics(made.sheet.headingLabel()->font()).horizontalAdvance(made.sheet.text()),
              made.sheet.headingLabel()->width());
    EXPECT_EQ(made.sheet.windowTitle(), made.sheet.text());
    EXPECT_LT(made.cancel->x(), made.sleep->x()) << "the rejecting button leads";
    EXPECT_LT(made.sleep->x(), made.close->x()) << "the others in the order added";
  }
  Appearance::shared().setMode(AppearanceMode::light);
}

TEST(ConfirmationSheet, TheKeyboardStartsOnTheDefaultReturnTakesItAndEscapeRejects) {
  {
    Sheet made;
    made.sheet.show();
    made.sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&made.sheet));
    EXPECT_EQ(QApplication::focusWidget(), made.sleep);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), made.close) << "Tab moves along the row";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), made.cancel);
    QTest::keyClick(made.sheet.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(made.sheet.clickedButton(), made.cancel) << "Return on a focused button presses it";
    EXPECT_EQ(made.sheet.result(), QDialog::Rejected);
  }
  struct Case {
    Qt::Key key;
    int pressed;  // 0 sleep, 2 cancel
    QDialog::DialogCode result;
  };
  for (const Case c : {Case{Qt::Key_Return, 0, QDialog::Accepted}, Case{Qt::Key_Escape, 2, QDialog::Rejected}}) {
    Sheet made;
    QStringList reported;
    QObject::connect(&made.sheet, &ConfirmationSheet::buttonClicked, &made.sheet,
                     [&](QAbstractButton* button) { reported << button->text(); });
    made.sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&made.sheet));
    QTest::keyClick(&made.sheet, c.key);
    QPushButton* expected = c.pressed == 0 ? made.sleep : made.cancel;
    EXPECT_EQ(made.sheet.clickedButton(), expected);
    EXPECT_EQ(reported, QStringList{expected->text()});
    EXPECT_EQ(made.sheet.result(), c.result);
    EXPECT_FALSE(made.sheet.isVisible());
  }
}

// Every line of a question reads whole at the sheet's fixed width: the sheet grows to a long
// heading and explanation, follows a text changed while it is open, and past what the screen holds
// the explanation scrolls with its bar showing while the buttons stay in view.
TEST(ConfirmationSheet, EveryLineReadsWholeTheSheetGrowingToItsTextOrScrollingPastTheScreen) {
  const QString paragraph = QStringLiteral(
      "It has 2 uncommitted changes, which will be lost. The folder "
      "~/src/shop-worktrees/feature-checkout-flow-with-saved-cards-and-an-address-book will be deleted.");
  const auto paragraphs = [&](int count) {
    QStringList made;
    for (int i = 0; i < count; ++i) made << paragraph;
    return made.join(QStringLiteral("\n\n"));
  };
  struct Case {
    const char* name;
    int paragraphs;
    bool scrolls;
  };
  for (const Case c : {Case{"one line", 0, false}, Case{"four paragraphs", 4, false}, Case{"past the screen", 60, true}}) {
    SCOPED_TRACE(c.name);
    ConfirmationSheet sheet;
    sheet.setText(QStringLiteral("Remove the worktree “feature/checkout-flow-with-saved-cards-and-an-address-book”?"));
    sheet.setInformativeText(c.paragraphs ? paragraphs(c.paragraphs) : QStringLiteral("Gone for good."));
    QPushButton* remove = sheet.addButton(QStringLiteral("Remove with 2 Changes"), Role::destructive);
    QPushButton* cancel = sheet.addButton(QStringLiteral("Cancel"), Role::reject);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(sheet.width(), ConfirmationSheet::kWidth);
    EXPECT_LE(sheet.height(), sheet.screen()->availableGeometry().height());
    for (QLabel* label : {sheet.headingLabel(), sheet.bodyLabel()}) EXPECT_EQ(shownText::cutOf(*label), QString());
    for (QPushButton* button : {remove, cancel})
      EXPECT_TRUE(sheet.rect().contains(QRect(button->mapTo(&sheet, QPoint(0, 0)), button->size())));
    auto* area = qobject_cast<QScrollArea*>(sheet.bodyLabel()->parentWidget()->parentWidget());
    EXPECT_EQ(area && area->verticalScrollBar()->isVisible(), c.scrolls);
    // A text changed while the sheet is open: it takes the height of its new text.
    const int before = sheet.height();
    sheet.setInformativeText(paragraphs(c.paragraphs + 2));
    QApplication::processEvents();
    EXPECT_EQ(shownText::cutOf(*sheet.bodyLabel()), QString());
    if (!c.scrolls) {
      EXPECT_GT(sheet.height(), before);
    }
  }
}

TEST(ElidedLabel, ShowsTheWholeTextWhileItFitsAndElidesItsEndOtherwise) {
  ElidedLabel label(nullptr, 3);
  label.setText(QStringLiteral("feature-login-page"));
  const QFontMetrics metrics(label.font());
  const int whole = metrics.horizontalAdvance(label.text());
  EXPECT_GE(label.sizeHint().width(), whole);
  EXPECT_EQ(label.wholeWidth(), label.sizeHint().width());
  for (const int width : {whole + 10, whole + 1, whole / 2, 20}) {
    SCOPED_TRACE(width);
    label.resize(width, 20);
    EXPECT_EQ(label.shownText(), metrics.elidedText(label.text(), Qt::ElideRight, width));
    EXPECT_LE(metrics.horizontalAdvance(label.shownText()), width);
  }
  EXPECT_EQ(label.text(), QStringLiteral("feature-login-page")) << "the text itself stays whole";
  EXPECT_LT(label.minimumSizeHint().width(), whole);
  EXPECT_GE(label.minimumSizeHint().width(), metrics.horizontalAdvance(QStringLiteral("fea\u2026")));
}

}  // namespace
