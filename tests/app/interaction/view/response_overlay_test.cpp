// The response panel: its placement and width, the scroll rule of long answers, the hold on its
// rows, its buttons and the masked copy.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "interaction/view/response_option_row.h"
#include "interaction/view/response_overlay_controller.h"
#include "interaction/view/response_overlay_view.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "markdown/view/markdown_text.h"
#include "support/test_env.h"
#include "vault/env_redactor.h"

namespace {

void click(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, {}, {});
  QCoreApplication::sendEvent(widget, &press);
  QCoreApplication::sendEvent(widget, &release);
}

TEST(ResponseOverlayTest, PlacedCentredAboveTheBottomAndNeverAboveTheTop) {
  struct Case {
    const char* name;
    QSize fitting;
    QRect available;
    QRect expected;
  };
  const Case cases[] = {
      // Bottom edge 24 above the available area's (25 + 875 - 24 = 876).
      {"1440 x 875 below a 25 bar", {1008, 200}, {0, 25, 1440, 875}, {216, 676, 1008, 200}},
      {"wider than the screen less 32", {1500, 100}, {0, 0, 1280, 800}, {16, 676, 1248, 100}},
      {"too tall: top 16 below the top", {900, 900}, {0, 25, 1440, 875}, {270, 41, 900, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ResponseOverlayController::placedFrame(c.fitting, c.available), c.expected);
  }
  EXPECT_EQ(ResponseOverlayController::panelWidth(1440), 1008);
  EXPECT_EQ(ResponseOverlayController::panelWidth(1280), 896);
}

TEST(ResponseOverlayTest, LongAnswersScrollInA320HighView) {
  ResponseOverlayModel model;
  ResponseOverlayView view(model, 900);
  // Grows the answer a paragraph at a time and checks the rule at each height.
  QString text;
  bool sawShort = false, sawTall = false;
  for (int i = 0; i < 60 && !(sawShort && sawTall && view.textHeight() > 400); ++i) {
    text += QString("Paragraph %1 of the answer.\n\n").arg(i);
    model.setText(text);
    const bool tall = view.textHeight() > ResponseOverlayView::maxTextHeight;
    (tall ? sawTall : sawShort) = true;
    EXPECT_EQ(view.textScrolls(), tall) << view.textHeight();
    EXPECT_EQ(view.scroller()->height(), std::min(view.textHeight(), 320));
    EXPECT_EQ(view.scroller()->verticalScrollBarPolicy(), tall ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  }
  EXPECT_TRUE(sawShort);
  EXPECT_TRUE(sawTall);
}

TEST(ResponseOverlayTest, HoldFillsOnlyTheHeldRow) {
  ResponseOverlayController controller;
  controller.show("answer");
  ResponseOverlayView* view = controller.view();
  ASSERT_TRUE(view);
  struct Case {
    double progress;
    int option;
    double first, second;
  };
  for (const Case& c : {Case{0.5, 1, 0.5, 0}, Case{0.5, 2, 0, 0.5}, Case{0.5, 3, 0, 0}, Case{0, 0, 0, 0}}) {
    controller.setHold(c.progress, c.option);
    EXPECT_EQ(view->row(1)->progress(), c.first) << c.option;
    EXPECT_EQ(view->row(2)->progress(), c.second) << c.option;
  }
  controller.setHold(0.7, 1);
  controller.hide();
  controller.show("answer");
  EXPECT_EQ(view->row(1)->progress(), 0);  // hide and show clear the hold
  controller.hide();
}

TEST(ResponseOverlayTest, RowsAndButtonsCallTheirActionsAndCopyMasksSecrets) {
  ResponseOverlayController controller;
  int closed = 0, followed = 0, muted = 0;
  controller.onClose = [&] { ++closed; };
  controller.onFollowUp = [&] { ++followed; };
  controller.onMute = [&] { ++muted; };
  EnvRedactor::updateSecrets({"sk-live-0123456789"});
  controller.show("token: sk-live-0123456789");
  ResponseOverlayView* view = controller.view();
  click(view->row(2));
  view->clickHeaderButton("xmark");
  click(view->row(1));
  view->clickHeaderButton("speaker.slash.fill");
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(followed, 1);
  EXPECT_EQ(muted, 1);
  QStringList toasts;
  QObject::connect(&Toaster::shared(), &Toaster::presented, [&](const QString& m) { toasts.append(m); });
  view->clickHeaderButton("doc.on.doc");  // onCopy unset: the copy still happens
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "token: " + EnvRedactor::mask());
  EXPECT_EQ(controller.model().text(), "token: sk-live-0123456789");  // shown unchanged
  EXPECT_TRUE(testenv::waitUntil([&] { return toasts.contains(localized("Response Copied")); }));
  EnvRedactor::updateSecrets({});
  controller.hide();
}

TEST(ResponseOverlayTest, EveryShowReplaysTheSlideInFromBelow) {
  ResponseOverlayController controller;
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(screen);
  for (const char* text : {"first", "second answer"}) {
    controller.show(QString::fromLatin1(text));
    QWidget* panel = controller.panel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(controller.model().text(), text);
    EXPECT_EQ(panel->width(), ResponseOverlayController::panelWidth(screen->availableGeometry().width()));
    const QRect target = ResponseOverlayController::placedFrame(QSize(panel->width(), panel->height()),
                                                                screen->availableGeometry());
    // Starts its own height plus 40 below its place, then arrives there.
    EXPECT_GE(panel->y(), target.y());
    ASSERT_TRUE(testenv::waitUntil([&] { return panel->geometry() == target; }));
  }
  controller.hide();
  EXPECT_FALSE(controller.isShowing());
  EXPECT_EQ(controller.model().text(), "second answer");  // kept after hiding
}

// A long answer shows before its end is laid out, at the width it was measured at, and the rest
// is laid out afterwards so that it scrolls to its end.
TEST(ResponseOverlayTest, ALongAnswerShowsBeforeItsEndIsLaidOutAndThenScrollsToIt) {
  QString text;
  for (int i = 0; i < 400; ++i) text += QString("## Part %1\nSome **bold** words and `code`.\n\n```\nlet x = %1\n```\n\n").arg(i);
  ResponseOverlayController controller;
  controller.show(text);
  ResponseOverlayView* view = controller.view();
  ASSERT_TRUE(view);
  QTextDocument* doc = view->markdown()->document();
  EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0) << "the whole answer was laid out before it showed";
  EXPECT_TRUE(view->textScrolls());
  EXPECT_EQ(view->scroller()->height(), ResponseOverlayView::maxTextHeight);
  EXPECT_EQ(doc->textWidth(), view->textWidth());
  EXPECT_EQ(view->scroller()->viewport()->width(), view->textWidth()) << "shown at the width it was laid out at";

  ASSERT_TRUE(testenv::waitUntil([&] { return doc->lastBlock().layout()->lineCount() > 0; }));
  QScrollBar* bar = view->scroller()->verticalScrollBar();
  const int end = view->textHeight() - view->scroller()->viewport()->height();
  EXPECT_TRUE(testenv::waitUntil([&] { return std::abs(bar->maximum() - end) <= 1; })) << bar->maximum() << " " << end;
  EXPECT_EQ(doc->textWidth(), view->textWidth());
  controller.hide();
}

}  // namespace
