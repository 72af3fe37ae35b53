// The compose, rename, analyze and transcript sheets offscreen: what Send writes to a real socket,
// a send that hangs on a full backlog (busy button, no second send, no toast once closed),
// Return obeying the Rename button, the analyze figures, and the transcript's copy and times.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTextDocument>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "browser/session_advisor.h"
#include "browser/view/session_analyze_sheet.h"
#include "browser/view/session_compose_sheet.h"
#include "browser/view/session_rename_sheet.h"
#include "browser/view/session_transcript_sheet.h"
#include "kit/appearance.h"
#include "kit/debug_log.h"
#include "kit/theme.h"
#include "markdown/view/markdown_text.h"
#include "markdown/view/markdown_text_view.h"
#include "sessions_view_fixture.h"
#include "support/pixel_count.h"
#include "support/toast_watch.h"

namespace {

// Takes one connection at a time and keeps every line written to it.
struct LineListener {
  explicit LineListener(const QString& at) : path(at) {
    QLocalServer::removeServer(path);
    server.listen(path);
    QObject::connect(&server, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* socket = server.nextPendingConnection())
        QObject::connect(socket, &QLocalSocket::readyRead, [this, socket] {
          while (socket->canReadLine()) lines.append(socket->readLine());
        });
    });
  }
  QString path;
  QLocalServer server;
  QByteArrayList lines;
};

// A listening socket whose one-place backlog is already taken: a further connect waits.
struct FullBacklogSocket {
  int listener = -1;
  int filler = -1;
  explicit FullBacklogSocket(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 0);
    filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~FullBacklogSocket() {
    ::close(filler);
    ::close(listener);
  }
};

SessionCard liveCard(const QString& id, const QString& name, const QString& socket) {
  LiveSession live;
  live.sessionId = id;
  live.cwd = testenv::home();
  live.name = name;
  live.messagingSocketPath = socket;
  return SessionCard{id, live};
}

DropPair pairTo(const SessionCard& target) {
  SessionCard origin{"origin-1"};
  origin.alias = QStringLiteral("A");
  return {origin, target};
}

}  // namespace

TEST(SessionSheetsTest, SendWritesOneLineToTheTargetAndCloses) {
  ToastWatch toasts;
  toasts.drain();
  LineListener listener(testenv::home() + "/b.sock");
  SessionComposeSheet sheet(pairTo(liveCard("B-id", "B", listener.path)));
  sheet.setAttribute(Qt::WA_DeleteOnClose, false);
  sheet.show();
  EXPECT_FALSE(sheet.sendButton()->isEnabled());
  sheet.editor()->setPlainText(QStringLiteral(" \n "));
  EXPECT_FALSE(sheet.sendButton()->isEnabled()) << "blank text";
  sheet.editor()->setPlainText(QStringLiteral("please review "));
  ASSERT_TRUE(sheet.sendButton()->isEnabled());
  sheet.sendButton()->click();
  ASSERT_TRUE(testenv::waitUntil([&] { return listener.lines.size() == 1 && !sheet.isVisible(); }));
  const QJsonObject line = QJsonDocument::fromJson(listener.lines.first()).object();
  EXPECT_EQ(line.value("type").toString(), QStringLiteral("user"));
  EXPECT_EQ(line.value("session_id").toString(), QStringLiteral("B-id"));
  EXPECT_EQ(line.value("priority").toString(), QStringLiteral("now"));
  const QString content = line.value("message").toObject().value("content").toString();
  EXPECT_TRUE(content.startsWith(QStringLiteral("[Context: this request concerns another Claude Code session.]\n- Session name: A\n")));
  EXPECT_TRUE(content.endsWith(QStringLiteral("\n\nplease review ")));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("Sent to B")));
}

TEST(SessionSheetsTest, FailuresKeepTheSheetOpenWithTheirLine) {
  struct Case {
    const char* what;
    SessionCard target;
    QString line;
  };
  const Case cases[] = {
      {"no live session", SessionCard{"past"}, QStringLiteral("This session has no messaging socket")},
      {"socket gone", liveCard("b", "B", testenv::home() + "/gone.sock"), QStringLiteral("Could not send to B")},
      {"path too long", liveCard("b", "B", testenv::home() + "/" + QString(120, u'x')), QStringLiteral("Could not send to B")},
  };
  for (const Case& c : cases) {
    SessionComposeSheet sheet(pairTo(c.target));
    sheet.setAttribute(Qt::WA_DeleteOnClose, false);
    sheet.show();
    sheet.editor()->setPlainText(QStringLiteral("hi"));
    sheet.send();
    ASSERT_TRUE(testenv::waitUntil([&] { return sheet.errorLine()->isVisible() && !sheet.sending(); })) << c.what;
    EXPECT_TRUE(sheet.errorLine()->text().startsWith(c.line)) << c.what;
    EXPECT_TRUE(sheet.isVisible()) << c.what;
    EXPECT_EQ(sheet.editor()->toPlainText(), QStringLiteral("hi")) << c.what;
  }
}

TEST(SessionSheetsTest, AHangingSendBlocksNothingAndStartsNoSecond) {
  const QString path = testenv::home() + "/full.sock";
  FullBacklogSocket full(path);
  SessionComposeSheet sheet(pairTo(liveCard("b", "B", path)));
  sheet.setAttribute(Qt::WA_DeleteOnClose, false);
  sheet.show();
  sheet.editor()->setPlainText(QStringLiteral("hi"));
  QElapsedTimer clock;
  clock.start();
  sheet.send();
  EXPECT_LT(clock.elapsed(), 500) << "the write runs off the main thread";
  EXPECT_TRUE(sheet.sending());
  EXPECT_FALSE(sheet.sendButton()->isEnabled());
  sheet.send();  // a second press while one runs
  ASSERT_TRUE(testenv::waitUntil([&] { return !sheet.sending(); }));
  EXPECT_TRUE(sheet.errorLine()->text().startsWith(QStringLiteral("Could not send to B")));
}

TEST(SessionSheetsTest, ASheetClosedDuringASendSaysNothing) {
  ToastWatch toasts;
  toasts.drain();
  const QString path = testenv::home() + "/full2.sock";
  FullBacklogSocket full(path);
  const auto failuresLogged = [] {
    return QString::fromUtf8(testenv::readFile(DebugLog::logFile())).count(QStringLiteral("sessions_send_failed"));
  };
  const qsizetype before = failuresLogged();
  {
    QPointer<SessionComposeSheet> sheet = new SessionComposeSheet(pairTo(liveCard("b", "B", path)));
    sheet->show();
    sheet->editor()->setPlainText(QStringLiteral("hi"));
    sheet->send();
    sheet->close();
    ASSERT_TRUE(testenv::waitUntil([&] { return sheet.isNull(); }));
  }
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
  QCoreApplication::processEvents();
  EXPECT_EQ(failuresLogged(), before);
  EXPECT_TRUE(toasts.messages().isEmpty());
}

TEST(SessionSheetsTest, ReturnObeysTheRenameButton) {
  ToastWatch toasts;
  toasts.drain();
  SessionsViewFixture f({SessionsViewFixture::summary("p", "Old title")});
  ASSERT_TRUE(f.showAndWaitFor(1));
  const SessionCard card = f.store->cards().first();
  SessionRenameSheet sheet(card, f.store.get());
  sheet.setAttribute(Qt::WA_DeleteOnClose, false);
  sheet.show();
  EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Old title"));
  EXPECT_EQ(sheet.note()->text(), QStringLiteral("The agent is not reachable: the name is kept here as a nickname."));
  sheet.nameField()->setText(QStringLiteral("   "));
  EXPECT_FALSE(sheet.renameButton()->isEnabled());
  QTest::keyClick(sheet.nameField(), Qt::Key_Return);
  EXPECT_TRUE(sheet.isVisible());
  EXPECT_FALSE(f.prefs.aliases().contains(card.sessionId));

  sheet.nameField()->setText(QStringLiteral("  x  "));
  QTest::keyClick(sheet.nameField(), Qt::Key_Return);
  ASSERT_TRUE(testenv::waitUntil([&] { return !sheet.isVisible(); }));
  EXPECT_EQ(f.prefs.aliases().value(card.sessionId), QStringLiteral("x"));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("Nickname saved")));
}

TEST(SessionSheetsTest, AReachableSessionIsRenamedInTheAgent) {
  ToastWatch toasts;
  toasts.drain();
  SessionsViewFixture f;
  LineListener listener(testenv::home() + "/r.sock");
  SessionCard card = liveCard("r-1", "agent", listener.path);
  SessionRenameSheet sheet(card, f.store.get());
  sheet.setAttribute(Qt::WA_DeleteOnClose, false);
  sheet.show();
  EXPECT_EQ(sheet.note()->text(), QStringLiteral("The running agent takes the new name."));
  sheet.nameField()->setText(QStringLiteral("  renamed  "));
  sheet.renameButton()->click();
  EXPECT_FALSE(sheet.renameButton()->isEnabled()) << "busy while the agent is asked";
  ASSERT_TRUE(testenv::waitUntil([&] { return listener.lines.size() == 1 && !sheet.isVisible(); }));
  EXPECT_EQ(QJsonDocument::fromJson(listener.lines.first()).object().value("name").toString(), QStringLiteral("renamed"));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("Session renamed")));
}

TEST(SessionSheetsTest, AnalyzeShowsTheFiguresAndFollowsTheAdvisor) {
  SessionSummary usage;
  usage.sessionId = "a";
  for (int i = 0; i < 9; ++i) usage.byModel.append({QStringLiteral("m%1").arg(i), i, 0, i == 0 ? std::optional(0.5) : std::nullopt});
  usage.mcpCalls = {{"alpha", 3}, {"beta", 10}, {"gamma", 1}};
  usage.mcpResultChars = 12'345;
  SessionCard card{"a", std::nullopt, usage};
  QList<SessionAdvisor::Done> requests;
  SessionAdvisor advisor([&](const QString&, const QString&, QObject*, SessionAdvisor::Done done) { requests.append(done); });
  SessionAnalyzeSheet sheet(card, &advisor);
  sheet.show();
  const QStringList expected{"m0  0  $0.50", "m1  1  \u2014", "m2  2  \u2014", "m3  3  \u2014", "m4  4  \u2014", "m5  5  \u2014",
                             "beta  10 calls", "alpha  3 calls", "gamma  1 calls",
                             "12k characters of MCP results in the context"};
  EXPECT_EQ(sheet.rows(), expected);
  struct Step {
    const char* what;
    std::function<void()> act;
    QWidget* shown;
  };
  const Step steps[] = {
      {"idle", [] {}, sheet.adviseButton()},
      {"running", [&] { sheet.adviseButton()->click(); }, sheet.runningLine()},
      {"failed", [&] { requests.takeFirst()(false, QStringLiteral("no login")); }, sheet.failureLine()},
      {"ready", [&] { advisor.advise(usage, false); requests.takeFirst()(true, QStringLiteral("[x](javascript:alert(1))")); },
       sheet.review()},
  };
  for (const Step& s : steps) {
    s.act();
    for (QWidget* w : {static_cast<QWidget*>(sheet.adviseButton()), static_cast<QWidget*>(sheet.runningLine()),
                       static_cast<QWidget*>(sheet.review()), static_cast<QWidget*>(sheet.failureLine())})
      EXPECT_EQ(w->isVisible(), w == s.shown) << s.what;
  }
  EXPECT_FALSE(MarkdownText::isOpenable(QUrl(QStringLiteral("javascript:alert(1)"))));

  SessionAnalyzeSheet bare(SessionCard{"none"}, &advisor);
  EXPECT_TRUE(bare.rows().isEmpty());
}

// Each bubble shows its message: the rendered text stands below the role and time, tall enough
// for its whole document at the bubble's width, and its pixels carry ink, in both schemes.
TEST(SessionSheetsTest, TranscriptBubblesShowTheirMessages) {
  const QDateTime now(QDate(2026, 3, 2), QTime(15, 0, 0));
  const QList<TranscriptMessage> messages{
      {TranscriptMessage::Role::Assistant, QStringLiteral("Done: the colour is **teal** now."), now.addSecs(-60)},
      {TranscriptMessage::Role::User, QStringLiteral("ok"), now.addSecs(-50)},
      {TranscriptMessage::Role::Assistant,
       QStringLiteral("Three steps:\n\n- read the file\n- change the line\n- run the tests, which all pass, as the "
                      "long line of this item wraps over the bubble's width more than once"),
       now.addSecs(-40)},
  };
  for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
    Appearance::shared().setMode(mode);
    SessionTranscriptSheet sheet(SessionCard{"colour-agent"}, messages, [now] { return now; });
    sheet.show();
    QApplication::processEvents();
    const QList<MarkdownText*> texts = sheet.findChildren<MarkdownText*>();
    ASSERT_EQ(texts.size(), messages.size());
    for (int i = 0; i < texts.size(); ++i) {
      MarkdownText* text = texts[i];
      const int width = text->view()->viewport()->width();
      ASSERT_GT(width, 100) << i;
      const int needed = text->heightForWidth(width);
      EXPECT_GT(needed, 10) << i;
      EXPECT_GE(text->view()->viewport()->height(), needed) << i << ": the whole message shows";
      EXPECT_EQ(text->document()->toPlainText().left(4), messages[i].text.left(4).remove(u'*')) << i;
      // The text's own colour is drawn: the bubble holds pixels of it, not only its fill.
      const int inked = pixeltest::near(text->grab().toImage(), Theme::Colors::textPrimary(), 60);
      EXPECT_GT(inked, 20) << i << (mode == AppearanceMode::dark ? " in Dark" : " in Light");
    }
  }
  Appearance::shared().setMode(AppearanceMode::system);
}

TEST(SessionSheetsTest, TranscriptTimesAndCopy) {
  const QDateTime now(QDate(2026, 3, 2), QTime(15, 0, 0));
  const QList<TranscriptMessage> messages{
      {TranscriptMessage::Role::User, QStringLiteral("**fix** it"), QDateTime(QDate(2026, 3, 1), QTime(9, 5, 7))},
      {TranscriptMessage::Role::Assistant, QStringLiteral("done <b>x</b>"), QDateTime(QDate(2026, 3, 2), QTime(14, 59, 1))},
  };
  SessionTranscriptSheet sheet(SessionCard{"t"}, messages, [now] { return now; });
  ASSERT_EQ(sheet.times().size(), 2);
  EXPECT_EQ(sheet.times()[1], QStringLiteral("14:59:01"));
  EXPECT_TRUE(sheet.times()[0].contains(QStringLiteral("09:05:07")));
  EXPECT_NE(sheet.times()[0], QStringLiteral("09:05:07")) << "an earlier day shows its day and month";
  sheet.copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("You: **fix** it\n\nAgent: done <b>x</b>"));
  EXPECT_TRUE(SessionTranscriptSheet::copiedText({}).isEmpty());
  EXPECT_TRUE(sheet.closeButton()->isDefault());
}
