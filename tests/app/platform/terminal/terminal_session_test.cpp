// One terminal session shown by several views over a real shell: every view shows the same
// screen and types into the same pty, the pty takes the size of the view with the keyboard, else
// of the largest one on screen, views may go while the process runs on, and what is typed holds
// the floods until a view has painted the answer.
#include <QFocusEvent>
#include <QTest>
#include <memory>

#include "platform/terminal/echo_hold.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/view/terminal_view.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

class Session : public ::testing::Test {
 protected:
  void start() {
    const QMap<QString, QString> environment{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                                             {QStringLiteral("HOME"), testenv::home()},
                                             {QStringLiteral("PS1"), QStringLiteral("$ ")}};
    ASSERT_TRUE(session.startProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-i")}, environment, testenv::home()))
        << session.process().errorString().toStdString();
  }
  std::unique_ptr<TerminalView> shownView(QSize size) {
    auto view = std::make_unique<TerminalView>(session);
    // Only the keyboard this test hands over counts, not what the windows' activation gives.
    view->setFocusPolicy(Qt::NoFocus);
    view->resize(size);
    view->show();
    return view;
  }
  // The text of the buffer lines the view shows, as it paints them.
  static QString shownText(const TerminalView& view) {
    const TerminalSurface& surface = view.surface();
    const auto hold = surface.lock();
    QString text;
    for (int row = 0; row < view.viewRows(); ++row) text += surface.bufferLineText(view.topLine() + row) + u'\n';
    return text;
  }
  static void focus(TerminalView& view, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&view, &event);
  }
  QString buffer() const { return QString::fromUtf8(session.surface().activeBufferUtf8()); }
  bool waitForText(const QString& text) {
    return testenv::waitUntil([&] { return buffer().contains(text); }, 20s);
  }
  QSize surfaceGrid() const { return {session.surface().columns(), session.surface().rows()}; }
  static QSize gridOf(const TerminalView& view) { return {view.viewColumns(), view.viewRows()}; }
  // What the pty itself says its size is, through `stty size` run in the shell.
  bool ptyReports(QSize grid) {
    session.sendText(QStringLiteral("stty size | sed 's/^/pty-/; s/ /x/'\r"));
    const QString wanted = QStringLiteral("pty-%1x%2").arg(grid.height()).arg(grid.width());
    if (waitForText(wanted)) return true;
    ADD_FAILURE() << "no " << wanted.toStdString() << " in:\n" << buffer().toStdString();
    return false;
  }

  TerminalSession session;
};

TEST_F(Session, TwoViewsShowTheSameScreenAndTypeIntoTheSamePty) {
  auto narrow = shownView({300, 200});
  auto wide = shownView({640, 300});
  start();
  const pid_t pid = session.processId();
  QTest::keyClicks(narrow.get(), "echo from-$((1+1))\r");
  ASSERT_TRUE(waitForText(QStringLiteral("from-2")));
  QTest::keyClicks(wide.get(), "echo from-$((2+1))\r");
  ASSERT_TRUE(waitForText(QStringLiteral("from-3")));
  EXPECT_EQ(session.processId(), pid);
  const int narrowPaints = narrow->paintCount(), widePaints = wide->paintCount();
  session.sendText(QStringLiteral("echo both-$((3+1))\r"));
  ASSERT_TRUE(waitForText(QStringLiteral("both-4")));
  for (const TerminalView* view : {narrow.get(), wide.get()}) {
    EXPECT_TRUE(testenv::waitUntil([&] { return shownText(*view).contains(QStringLiteral("both-4")); }, 20s))
        << shownText(*view).toStdString();
  }
  EXPECT_TRUE(testenv::waitUntil([&] { return narrow->paintCount() > narrowPaints && wide->paintCount() > widePaints; }, 20s))
      << "each view paints the output";
  EXPECT_EQ(&narrow->surface(), &wide->surface());
}

TEST_F(Session, ThePtyTakesTheSizeOfTheViewWithTheKeyboardElseOfTheLargestShown) {
  auto small = shownView({300, 150});
  auto large = shownView({700, 350});
  auto middle = shownView({500, 250});
  start();
  EXPECT_EQ(surfaceGrid(), gridOf(*large)) << "none has the keyboard: the largest";
  EXPECT_TRUE(ptyReports(gridOf(*large)));

  struct Step {
    const char* what;
    std::function<void()> change;
    TerminalView* sizes;
  };
  const Step steps[] = {
      {"the small one takes the keyboard", [&] { focus(*small, true); }, small.get()},
      {"it keeps it while the large one grows", [&] { large->resize(760, 380); }, small.get()},
      {"it loses it: the largest again", [&] { focus(*small, false); }, large.get()},
      {"the largest is hidden: the largest still shown", [&] { large->hide(); }, middle.get()},
      {"every view hidden: the size stays", [&] { small->hide(), middle->hide(); }, middle.get()},
      {"shown again", [&] { large->show(); }, large.get()},
  };
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(surfaceGrid(), gridOf(*step.sizes)) << step.what;
    EXPECT_EQ(session.sizingView(), step.sizes) << step.what;
  }
  focus(*middle, true);
  middle->show();
  EXPECT_EQ(surfaceGrid(), gridOf(*middle));
  EXPECT_TRUE(ptyReports(gridOf(*middle))) << "the pty has the size of the view with the keyboard";
}

TEST_F(Session, HiddenAndDestroyedViewsLeaveTheProcessRunning) {
  auto first = shownView({400, 200});
  start();
  const pid_t pid = session.processId();
  first->hide();
  first.reset();
  EXPECT_TRUE(session.views().isEmpty());
  EXPECT_TRUE(session.isProcessRunning());
  session.sendText(QStringLiteral("echo alone-$((5+5))\r"));
  ASSERT_TRUE(waitForText(QStringLiteral("alone-10"))) << "the output is kept with no view";
  auto later = shownView({400, 200});
  EXPECT_EQ(session.processId(), pid);
  EXPECT_TRUE(testenv::waitUntil([&] { return shownText(*later).contains(QStringLiteral("alone-10")); }, 20s))
      << "a view made later shows what came meanwhile";
}

TEST_F(Session, AKeysHoldOnTheFloodsEndsOnceAViewHasPaintedItsAnswer) {
  auto view = shownView({400, 200});
  start();
  ASSERT_TRUE(testenv::waitUntil([&] { return shownText(*view).contains(QStringLiteral("$")); }, 20s));
  // The prompt is parsed; its hand-over may still be on its way, and one arriving after the key
  // would end the hold before the echo: it is handed over and painted first.
  view->surface().handOverNow();
  QCoreApplication::processEvents();
  EchoHold::shared().setLongest(1h);  // ended by the painted answer alone
  const int paintsBefore = view->paintCount();
  session.sendText(QStringLiteral("q"));
  EXPECT_TRUE(EchoHold::shared().held());
  EXPECT_TRUE(testenv::waitUntil([&] { return !EchoHold::shared().held(); }, 20s));
  EXPECT_GT(view->paintCount(), paintsBefore);
  EXPECT_TRUE(shownText(*view).contains(QStringLiteral("$ q"))) << "the echo was in the frame that ended it";
  EchoHold::shared().setLongest(EchoHold::kLongest);
}

TEST(SessionEnd, ViewsStillAttachedGoWithTheirSession) {
  auto session = std::make_unique<TerminalSession>();
  QWidget window;
  QPointer<TerminalView> view = new TerminalView(*session, &window);
  session.reset();
  EXPECT_TRUE(view.isNull());
}

}  // namespace
