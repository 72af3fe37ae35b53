// Frame select's options, the chat over a loopback Messages stand-in, the hand-over to agents with
// its toasts, and the wait for an agent's answer in its transcript, through the runtime.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <sys/stat.h>

#include "decisions/stop_info.h"
#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "interaction/agent_reply_wait.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "runtime_fixture.h"
#include "screen/view/frame_select_controller.h"
#include "support/loopback_http_server.h"
#include "support/transcript_files.h"

namespace runtimetest {
namespace {

using Response = LoopbackHttpServer::Response;

Response answer(const QString& text) {
  Response response;
  response.body = QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}).toJson();
  return response;
}

class DeliveryTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    KeychainConsent::store(KeychainConsent::Decision::granted);
    QDir().mkpath(testenv::home() + "/.claude");
    testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                       R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-test", "expiresAt": 1}})");
    QSettings().setValue(MessagesClient::baseURLKey, server.baseUrl());
    // Every toast as it is queued (the queue shows them one after the other, later).
    Toaster::shared().setMessageFilter([this](const QString& m) {
      toasts.append(m);
      return m;
    });
    runtime->regionCapture = [](const QRectF&, const QSet<quint64>&, CaptureService::ImageHandler done) {
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(Qt::white);
      QTimer::singleShot(0, [done, image] { done(image); });
    };
    runtime->recognizeText = [this](const QImage&, std::function<void(QString)> done, QObject*) {
      QTimer::singleShot(0, [done, text = screenText] { done(text); });
    };
    runtime->replyWait().pauseMs = 5;
  }
  void TearDown() override {
    Toaster::shared().setMessageFilter(nullptr);
    RuntimeFixture::TearDown();
  }
  // The user turn of the last request: its text blocks joined.
  QJsonObject lastBody() { return QJsonDocument::fromJson(server.requests().last().body).object(); }
  QStringList lastUserBlocks() {
    const QJsonArray messages = lastBody()["messages"].toArray();
    QStringList texts;
    for (const QJsonValue& block : messages.last()["content"].toArray()) texts.append(block["text"].toString());
    return texts;
  }
  bool panelShows(const QString& text) {
    return rig.responseOverlay.isShowing() && rig.responseOverlay.model().text() == text;
  }
  // Frame select in the caption phase of crop mode, towards the chat.
  void captionForRegion(const QString& caption) {
    rig.frameSelect.startConfirmed(QRectF(10, 10, 200, 80), std::nullopt);
    runtime->selectFrameOption(2);
    rig.frameSelect.model().setCaption(caption);
  }

  LoopbackHttpServer server{[](const LoopbackHttpServer::Request&) { return answer("**bold** and `code`"); }};
  QStringList toasts;
  QString screenText = "ZEBRA 4711";
};

TEST_F(DeliveryTest, OptionsByNumberInEachPhaseAndMode) {
  struct Case {
    const char* name;
    std::optional<QRectF> rect;
    std::optional<QString> text;
    bool talk;
    QList<int> options;  // chosen in turn
    bool activeAfter;
    FrameSelectPhase phaseAfter;
  };
  const QRectF region(10, 10, 200, 80);
  const Case cases[] = {
      {"confirmed, 7 chooses the chat", region, std::nullopt, false, {7}, true, FrameSelectPhase::transcribing},
      {"crop, 7 while transcribing cancels all", region, std::nullopt, false, {2, 7}, false, FrameSelectPhase::framing},
      {"crop, 3 restarts dictation", region, std::nullopt, false, {2, 3}, true, FrameSelectPhase::transcribing},
      {"crop, 4 cancels all", region, std::nullopt, false, {2, 4}, false, FrameSelectPhase::framing},
      {"selection, 2 restarts dictation", std::nullopt, QString("picked"), false, {2, 2}, true, FrameSelectPhase::transcribing},
      {"selection, 3 cancels all", std::nullopt, QString("picked"), false, {2, 3}, false, FrameSelectPhase::framing},
      {"talk, 2 restarts", std::nullopt, std::nullopt, true, {2}, true, FrameSelectPhase::transcribing},
      {"talk, 0 cancels", std::nullopt, std::nullopt, true, {0}, false, FrameSelectPhase::framing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.talk)
      runtime->startTalk(ResponseSource::talk);
    else
      rig.frameSelect.startConfirmed(c.rect, c.text);
    rig.frameSelect.model().setCaption("words to drop");
    for (int option : c.options) runtime->selectFrameOption(option);
    EXPECT_EQ(rig.frameSelect.isActive(), c.activeAfter);
    if (c.activeAfter) {
      EXPECT_EQ(rig.frameSelect.phase(), c.phaseAfter);
      // A restart empties the caption.
      if (QString(c.name).contains("restart")) {
        EXPECT_EQ(rig.frameSelect.model().caption(), "");
      }
    }
    EXPECT_TRUE(server.requests().isEmpty());
    if (rig.frameSelect.isActive()) runtime->closeFrameSelect("cancel-all");
  }
}

TEST_F(DeliveryTest, HeldFingersChooseTheChatThenCoolDown) {
  ASSERT_TRUE(startCamera(false));
  rig.frameSelect.startConfirmed(QRectF(10, 10, 200, 80), std::nullopt);
  // Two fingers held 2 s choose the chat and open the caption.
  for (int i = 0; i < 21 && rig.frameSelect.phase() == FrameSelectPhase::confirmed; ++i)
    frame(QPointF(0.5, 0.5), GestureKind::two);
  ASSERT_EQ(rig.frameSelect.phase(), FrameSelectPhase::transcribing);
  EXPECT_EQ(rig.frameSelect.model().destination(), ResponseSource::talk);
  EXPECT_TRUE(runtime->pendingDestination().isChat());
  // Still held: nothing counts during the cooldown, so "send image" does not fire at once.
  rig.frameSelect.model().setCaption("kept");
  for (int i = 0; i < 9; ++i) frame(QPointF(0.5, 0.5), GestureKind::two);
  EXPECT_TRUE(rig.frameSelect.isActive());
  EXPECT_FALSE(runtime->cropRequestInFlight());
  // Four fingers in crop mode cancel all once held.
  for (int i = 0; i < 40 && rig.frameSelect.isActive(); ++i) frame(QPointF(0.5, 0.5), GestureKind::four);
  EXPECT_FALSE(rig.frameSelect.isActive());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(DeliveryTest, SendWithoutWordsOrWhileBusyKeepsFrameSelectOpen) {
  captionForRegion("   \n ");
  runtime->selectFrameOption(1);
  EXPECT_TRUE(rig.frameSelect.isActive());
  EXPECT_TRUE(toasts.contains(localized("Speak Before Send")));
  rig.frameSelect.model().setCaption("what is this");
  runtime->selectFrameOption(1);  // the first send starts
  EXPECT_FALSE(rig.frameSelect.isActive());
  captionForRegion("again");
  runtime->selectFrameOption(1);
  EXPECT_TRUE(rig.frameSelect.isActive());
  EXPECT_TRUE(toasts.contains(localized("Wait Current Send")));
  ASSERT_TRUE(testenv::waitUntil([&] { return !runtime->cropRequestInFlight(); }));
  EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(DeliveryTest, RegionTextToChatThenFollowUpCarriesTheExchange) {
  captionForRegion("what is this");
  runtime->selectFrameOption(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return panelShows("**bold** and `code`"); }));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(lastUserBlocks(), (QStringList{"Texto capturado da tela:\nZEBRA 4711", "what is this"}));
  EXPECT_EQ(lastBody()["messages"].toArray().size(), 1);  // no earlier exchange
  EXPECT_EQ(lastBody()["model"].toString(), "claude-haiku-4-5");
  EXPECT_FALSE(runtime->cropRequestInFlight());
  ASSERT_EQ(runtime->conversationHistory().size(), 2);
  EXPECT_EQ(runtime->conversationHistory()[0]["content"][0]["text"].toString(),
            "what is this\n\n[Tela -- texto capturado]:\nZEBRA 4711");
  EXPECT_TRUE(toasts.contains(localized("Sending To Claude")));

  runtime->followUpFromResponsePanel();
  EXPECT_FALSE(rig.responseOverlay.isShowing());
  ASSERT_TRUE(rig.frameSelect.isActive());
  EXPECT_TRUE(rig.frameSelect.model().talk());
  rig.frameSelect.model().setCaption("and now?");
  runtime->selectFrameOption(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return server.requests().size() == 2 && !runtime->cropRequestInFlight(); }));
  const QJsonArray messages = lastBody()["messages"].toArray();
  ASSERT_EQ(messages.size(), 3);  // the first exchange, then the new turn
  EXPECT_EQ(messages[1]["role"].toString(), "assistant");
  EXPECT_EQ(runtime->responseSource(), ResponseSource::talk);
}

TEST_F(DeliveryTest, FailedChatRequestsShowAnErrorAndChangeNothing) {
  struct Case {
    const char* name;
    Response response;
    QString toast;
  };
  const QString network = QStringLiteral("Erro de rede -- tente de novo");
  Response limited;
  limited.status = 429;
  Response refused;
  refused.closeWithoutReply = true;
  Response cutMidBody = answer(QString("a whole answer ").repeated(200));
  cutMidBody.bodyBytesBeforeClose = 100;
  Response huge = answer(QString("x").repeated(5 * 1024 * 1024));
  Response silent = answer("late");
  silent.delayMs = 5000;
  runtime->chatTimeout = std::chrono::milliseconds(400);  // the 60 s deadline, shortened
  const std::vector<Case> cases = {
      {"rate limit", limited, localized("Rate Limited")},
      {"closed before answering", refused, network},
      {"closed mid-body", cutMidBody, network},
      {"5 MB answer", huge, localized("Reply Too Large")},
      {"never answers", silent, network},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.setHandler([r = c.response](const LoopbackHttpServer::Request&) { return r; });
    toasts.clear();
    runtime->startTalk(ResponseSource::talk);
    rig.frameSelect.model().setCaption("hello");
    runtime->selectFrameOption(1);
    EXPECT_TRUE(runtime->cropRequestInFlight());
    ASSERT_TRUE(testenv::waitUntil([&] { return !runtime->cropRequestInFlight(); }));
    EXPECT_FALSE(rig.responseOverlay.isShowing());
    EXPECT_TRUE(runtime->conversationHistory().isEmpty());
    ASSERT_TRUE(testenv::waitUntil([&] { return toasts.size() >= 2; }));
    EXPECT_TRUE(toasts.contains(localized("Sending To Claude")));
    EXPECT_EQ(toasts.last(), c.toast);
  }
}

TEST_F(DeliveryTest, HistoryKeepsTheLastTenExchangesAndModelFallsBack) {
  for (int i = 1; i <= 11; ++i) runtime->appendConversation(QString("u%1").arg(i), QString("a%1").arg(i));
  const QJsonArray history = runtime->conversationHistory();
  ASSERT_EQ(history.size(), 20);
  EXPECT_EQ(history[0]["role"].toString(), "user");
  EXPECT_EQ(history[0]["content"][0]["text"].toString(), "u2");
  EXPECT_EQ(history[19]["content"][0]["text"].toString(), "a11");

  const std::pair<QVariant, QString> models[] = {
      {QVariant(), "claude-haiku-4-5"},
      {QString("claude-sonnet-4-6"), "claude-haiku-4-5"},
      {QString("claude-opus-4-8"), "claude-opus-4-8"},
  };
  for (const auto& [stored, expected] : models) {
    if (stored.isValid()) QSettings().setValue("captureApiModel", stored);
    else QSettings().remove("captureApiModel");
    EXPECT_EQ(RuntimeCoordinator::chatModel(), expected) << stored.toString().toStdString();
  }
}

TEST_F(DeliveryTest, DeliveryToastsFollowTheCountReached) {
  struct Case {
    const char* name;
    SendDestination destination;
    std::optional<int> reached;  // none: no sender installed
    QString toast;
  };
  const Case cases[] = {
      {"no sender", SendDestination::session(QUuid::createUuid()), std::nullopt, localized("Channel Unavailable")},
      {"nobody reached", SendDestination::group("g"), 0, localized("Cannot Send To Claude Code")},
      {"one card", SendDestination::session(QUuid::createUuid()), 1, localized("Sent Awaiting Response")},
      {"a group of two", SendDestination::group("g"), 2, localizedFormat("Cockpit Sent To Group", {"2"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.clear();
    QStringList sent;
    runtime->ccSender = nullptr;
    if (c.reached)
      runtime->ccSender = [&sent, n = *c.reached](const QString& text, const SendDestination&) {
        sent.append(text);
        return n;
      };
    runtime->deliver("look", c.destination);
    EXPECT_EQ(toasts.value(toasts.size() - 1), c.toast);
    EXPECT_EQ(sent.size(), c.reached ? 1 : 0);
  }
  // A selection handed over: the caption, then the block; a failed hand-over still awaits.
  QStringList sent;
  runtime->ccSender = [&sent](const QString& text, const SendDestination&) {
    sent.append(text);
    return 0;
  };
  runtime->sendSelection("look", QString("selected\nlines"), true);
  runtime->sendSelection("alone", QString(), true);
  EXPECT_EQ(sent, (QStringList{"look\n\n--- Selected text ---\nselected\nlines", "alone"}));
  EXPECT_TRUE(runtime->ccAwaiting());
}

TEST_F(DeliveryTest, RegionToAgentsAsImageSendsThePathOfAPrivateShot) {
  QStringList sent;
  runtime->ccSender = [&sent](const QString& text, const SendDestination&) {
    sent.append(text);
    return 1;
  };
  runtime->sendCropToCockpit(QRectF(0, 0, 40, 20), "see this", true);
  EXPECT_TRUE(runtime->cropRequestInFlight());
  ASSERT_TRUE(testenv::waitUntil([&] { return !sent.isEmpty(); }));
  const QRegularExpression shape("^see this\n\nScreenshot of my screen: (" +
                                 QRegularExpression::escape(testenv::home()) + "/\\.ambrel/shots/shot-[^/]+\\.png)$");
  const QRegularExpressionMatch match = shape.match(sent[0]);
  ASSERT_TRUE(match.hasMatch()) << sent[0].toStdString();
  struct stat info {};
  ASSERT_EQ(::stat(match.captured(1).toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(runtime->cropRequestInFlight());
  EXPECT_TRUE(runtime->ccAwaiting());
}

class AgentReplyTest : public DeliveryTest {
 protected:
  void SetUp() override {
    DeliveryTest::SetUp();
    runtime->ccSender = [](const QString&, const SendDestination&) { return 1; };
    runtime->wallClock = [this] { return wall; };
    path = transcripts::freshPath("session.jsonl");
    transcripts::write(path, transcripts::assistant(iso(-30), "written before the hand-over"));
  }
  QString iso(int seconds) const { return wall.addSecs(seconds).toString(Qt::ISODate); }
  // A stop event; true when the finish notice ran, false when the panel showed an answer.
  bool stop(const QString& transcript) {
    bool fellBack = false, settled = false;
    runtime->handleCCResponse(StopInfo{"s1", "/tmp", transcript}, [&] { fellBack = settled = true; });
    const bool done = testenv::waitUntil([&] { return settled || rig.responseOverlay.isShowing(); });
    EXPECT_TRUE(done);
    return fellBack;
  }

  QDateTime wall = QDateTime::fromString("2026-12-19T12:00:00Z", Qt::ISODate);
  QString path;
};

TEST_F(AgentReplyTest, OnlyAMainChainAnswerWrittenAfterTheHandOverShows) {
  runtime->sendToCC("status?");
  ASSERT_TRUE(runtime->ccAwaiting());
  // Only the old line: nothing shows, the wait is over.
  EXPECT_TRUE(stop(path));
  EXPECT_FALSE(runtime->ccAwaiting());

  runtime->sendToCC("status?");
  // A subagent's newer words are no reply of the agent.
  const QString subagents = QFileInfo(path).absolutePath() + "/session/subagents";
  QDir().mkpath(subagents);
  transcripts::write(subagents + "/agent-1.jsonl", transcripts::assistant(iso(20), "subagent words", {}, "m", true));
  transcripts::append(path, transcripts::assistant(iso(10), "all green"));
  EXPECT_FALSE(stop(path));
  EXPECT_TRUE(panelShows("all green"));
  EXPECT_EQ(runtime->responseSource(), ResponseSource::cc);
}

TEST_F(AgentReplyTest, StopsThatCannotAnswerGiveTheFinishNotice) {
  struct Case {
    const char* name;
    int stopAfterSeconds;
    QString transcript;
    bool stillAwaiting;
  };
  const QString fifo = testenv::home() + "/pipe.jsonl";
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString longLine = testenv::home() + "/long.jsonl";
  transcripts::write(longLine, "{\"type\":\"assistant\",\"x\":\"" + QByteArray(10 * 1024 * 1024, 'a') + "\"}\n");
  const Case cases[] = {
      {"a 601 s wait", 601, path, false},
      {"a missing file", 5, testenv::home() + "/nowhere.jsonl", false},
      {"a FIFO", 5, fifo, false},
      {"a 10 MB single line", 5, longLine, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime->sendToCC("status?");
    transcripts::append(path, transcripts::assistant(iso(c.stopAfterSeconds - 1), "late answer"));
    wall = wall.addSecs(c.stopAfterSeconds);
    EXPECT_TRUE(stop(c.transcript));
    EXPECT_EQ(runtime->ccAwaiting(), c.stillAwaiting);
    EXPECT_FALSE(rig.responseOverlay.isShowing());
  }
}

TEST_F(AgentReplyTest, AStopWhileFrameSelectIsOpenKeepsTheWait) {
  runtime->sendToCC("status?");
  transcripts::append(path, transcripts::assistant(iso(5), "done"));
  rig.frameSelect.start(false);
  EXPECT_TRUE(stop(path));
  EXPECT_TRUE(runtime->ccAwaiting());
  runtime->closeFrameSelect("cancel-all");
  EXPECT_FALSE(stop(path));
  EXPECT_TRUE(panelShows("done"));
}

TEST_F(DeliveryTest, PanelHoldsFollowUpOrCloseAndThreeFingersDoNothing) {
  struct Case {
    GestureKind pose;
    bool showingAfter;
    bool talkAfter;
  };
  ASSERT_TRUE(startCamera(false));
  for (const Case& c : {Case{GestureKind::three, true, false}, Case{GestureKind::two, false, false},
                        Case{GestureKind::one, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.pose));
    rig.responseOverlay.show("an answer");
    for (int i = 0; i < 25; ++i) frame(QPointF(0.5, 0.5), c.pose);
    EXPECT_EQ(rig.responseOverlay.isShowing(), c.showingAfter);
    EXPECT_EQ(rig.frameSelect.isActive() && rig.frameSelect.model().talk(), c.talkAfter);
    if (rig.frameSelect.isActive()) runtime->closeFrameSelect("cancel-all");
    runtime->closeResponse();
  }
}

}  // namespace
}  // namespace runtimetest
