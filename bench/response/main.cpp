// Times the agent wait's transcript reads over a 200 MB transcript (each off the main thread, with
// the longest main-thread stall meanwhile), the first show of a 50 KB markdown answer against the
// parse and build of the same text alone (and with the whole answer laid out), and one tick of
// hold progress on the panel's rows.
#include "../common/median_ms.h"
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "interaction/agent_reply_wait.h"
#include "interaction/view/response_overlay_controller.h"
#include "interaction/view/response_overlay_view.h"
#include "markdown/view/markdown_text.h"

using benchcommon::medianMs;

namespace {

QString answer(qsizetype size) {
  QString out;
  for (int i = 0; out.size() < size; ++i) {
    out += QStringLiteral("## Section %1\n").arg(i);
    out += QStringLiteral("Some **bold** words, an *italic* one and `code` with a [link](https://example.com):\n");
    out += QStringLiteral("- item one\n- item two\n\n```\nlet x = 1\n```\n\n");
  }
  return out.left(size);
}

QString bigTranscript(const QString& folder) {
  const QString path = folder + QStringLiteral("/big.jsonl");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const QDateTime start = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
  QByteArray chunk;
  for (qint64 i = 0; file.size() + chunk.size() < 200LL * 1024 * 1024; ++i) {
    chunk += R"({"type":"assistant","timestamp":")" + start.addSecs(i).toString(Qt::ISODateWithMs).toUtf8() +
             R"(","message":{"role":"assistant","content":[{"type":"text","text":"answer number )" +
             QByteArray::number(i) + R"( with some padding words to make the line longer than a few bytes"}]}})" "\n";
    if (chunk.size() > (1 << 20)) {
      file.write(chunk);
      chunk.clear();
    }
  }
  file.write(chunk);
  return path;
}

void transcriptReads() {
  QTemporaryDir dir;
  const QString path = bigTranscript(dir.path());
  const auto after = QDateTime::fromString(QStringLiteral("2026-01-01T00:00:00Z"), Qt::ISODate);
  // Each read as the worker runs it.
  const double read = medianMs(AgentReplyWait::maxReads, [&](int) { AgentReplyWait::readAnswer(path, after); });
  // The whole wait for an answer that never comes, with the main thread's longest gap meanwhile.
  AgentReplyWait wait;
  wait.pauseMs = 1;
  wait.reader = [](const QString& p, const std::optional<QDateTime>& a) {
    AgentReplyWait::readAnswer(p, a);
    return std::optional<QString>();
  };
  QElapsedTimer clock;
  clock.start();
  qint64 last = clock.nsecsElapsed(), worst = 0;
  QTimer beat;
  beat.setInterval(0);
  QObject::connect(&beat, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  bool finished = false;
  beat.start();
  wait.start(path, after, [&](std::optional<QString>) { finished = true; });
  while (!finished) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  std::printf("transcript read, 1 MiB of 200 MB:  median %7.2f ms (target < 5, off the main thread)\n", read);
  std::printf("longest main-thread stall in wait: %7.2f ms (target < 2)\n", worst / 1e6);
}

void firstShow() {
  const QString text = answer(50 * 1024);
  const double build = medianMs(5, [&](int) { MarkdownText view(text, MarkdownText::Style::prose); });
  const double show = medianMs(5, [&](int) {
    ResponseOverlayController controller;
    controller.show(text);
    controller.hide();
  });
  // The panel shows what its height rule needs laid out; the rest follows in the text layout's
  // steps. This is the show with the whole answer laid out at once, for comparison.
  const double whole = medianMs(5, [&](int) {
    ResponseOverlayController controller;
    controller.show(text);
    controller.view()->textHeight();
    controller.hide();
  });
  std::printf("first show of a 50 KB answer:      median %7.2f ms (target < 30; markdown build %7.2f ms, ratio %.2f, "
              "target <= 1.3)\n",
              show, build, show / build);
  std::printf("  the same with all of it laid out: median %7.2f ms (the rest is laid out after the show)\n", whole);
}

void holdTick() {
  ResponseOverlayController controller;
  controller.show(answer(4 * 1024));
  QCoreApplication::processEvents();
  const double tick = medianMs(200, [&](int i) {
    controller.setHold((i % 50) / 50.0, 1);
    QCoreApplication::processEvents();
  });
  std::printf("one tick of hold progress:         median %7.3f ms (target < 0.5)\n", tick);
  controller.hide();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  transcriptReads();
  firstShow();
  holdTick();
  return 0;
}
