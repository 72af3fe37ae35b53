// Times the transcript readers on a large generated transcript. Every timed call first appends
// one line, so the file's stamp changes and the memo cannot answer: each figure is a real read.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "catalog/cc_transcript.h"

namespace {

QByteArray stamp(qint64 second) {
  return QDateTime::fromSecsSinceEpoch(1748772000 + second, Qt::UTC)
      .toString(Qt::ISODateWithMs)
      .toLatin1();
}

// One exchange as the agent writes it: prompt, streamed answer blocks, a tool call and its
// result, an answer; now and then a title record and a file snapshot.
QByteArray exchange(qint64 n) {
  const QByteArray ts = stamp(n * 10);
  const QByteArray common =
      R"("parentUuid":"p","isSidechain":false,"userType":"external","cwd":"/home/ana/src/shop",)"
      R"("sessionId":"bench","version":"1.0.98","gitBranch":"main",)";
  const QByteArray usage =
      R"("usage":{"input_tokens":4,"cache_creation_input_tokens":812,"cache_read_input_tokens":48213,)"
      R"("cache_creation":{"ephemeral_5m_input_tokens":812,"ephemeral_1h_input_tokens":0},"output_tokens":311})";
  const QByteArray id = QByteArray::number(n);
  QByteArray out;
  out += "{" + common + R"("type":"user","message":{"role":"user","content":"Prompt number )" + id +
         R"(: please refactor the retry logic and keep the tests green"},"uuid":"u)" + id +
         R"(","timestamp":")" + ts + "\"}\n";
  const QByteArray message = R"({)" + common + R"("message":{"id":"msg_)" + id +
                             R"(","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":)";
  out += message + R"([{"type":"text","text":"Looking at the client before changing it."}],)" + usage +
         R"(},"requestId":"req_)" + id + R"(","type":"assistant","uuid":"a)" + id +
         R"(","timestamp":")" + stamp(n * 10 + 2) + "\"}\n";
  out += message + R"([{"type":"tool_use","id":"toolu_)" + id +
         R"(","name":"Bash","input":{"command":"npm test"}}],)" + usage + R"(},"requestId":"req_)" + id +
         R"(","type":"assistant","uuid":"b)" + id + R"(","timestamp":")" + stamp(n * 10 + 3) + "\"}\n";
  const QByteArray output = QByteArray("\\u001b[32m\\u2713\\u001b[39m test passes\\n").repeated(40);
  out += "{" + common + R"("type":"user","message":{"role":"user","content":[{"tool_use_id":"toolu_)" + id +
         R"(","type":"tool_result","content":")" + output + R"("}]},"toolUseResult":{"stdout":")" +
         output + R"(","stderr":""},"uuid":"t)" + id + R"(","timestamp":")" + stamp(n * 10 + 6) + "\"}\n";
  out += message + R"([{"type":"text","text":"All tests pass after the change."}],)" + usage +
         R"(},"requestId":"req2_)" + id + R"(","type":"assistant","uuid":"c)" + id +
         R"(","timestamp":")" + stamp(n * 10 + 8) + "\"}\n";
  if (n % 50 == 0)
    out += R"({"type":"ai-title","aiTitle":"Retry logic refactor )" + id + R"(","sessionId":"bench"})" "\n";
  if (n % 20 == 0)
    out += R"({"type":"file-history-snapshot","messageId":"u)" + id +
           R"(","snapshot":{"messageId":"u)" + id + R"(","trackedFileBackups":{},"timestamp":")" + ts +
           R"("},"isSnapshotUpdate":false})" "\n";
  return out;
}

qint64 generate(const QString& path, qint64 megabytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
  const qint64 target = megabytes * 1024 * 1024;
  qint64 n = 0;
  QByteArray batch;
  while (file.size() + batch.size() < target) {
    batch += exchange(n++);
    if (batch.size() > (4 << 20)) {
      file.write(batch);
      batch.clear();
    }
  }
  file.write(batch);
  return n;
}

struct Figures {
  double min, median, max;
};

Figures time(const QString& path, int runs, const std::function<void()>& call, bool touch = true) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    if (touch) {
      QFile file(path);
      if (file.open(QIODevice::Append)) file.write(R"({"type":"progress"})" "\n");
    }
    QElapsedTimer clock;
    clock.start();
    call();
    ms.push_back(double(clock.nsecsElapsed()) / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void report(const char* name, const Figures& f) {
  std::printf("%-44s min %8.3f ms   median %8.3f ms   max %8.3f ms\n", name, f.min, f.median, f.max);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_transcript FILE [MEGABYTES]\n");
    return 2;
  }
  const QString path = QString::fromLocal8Bit(argv[1]);
  const qint64 megabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  QElapsedTimer clock;
  clock.start();
  const qint64 exchanges = generate(path, megabytes);
  if (exchanges < 0) {
    std::fprintf(stderr, "bench_transcript: cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("transcript: %lld bytes, %lld exchanges, generated in %lld ms\n",
              static_cast<long long>(QFile(path).size()), static_cast<long long>(exchanges),
              static_cast<long long>(clock.elapsed()));

  constexpr qint64 kChunk = 1'048'576;  // what the app passes for prompts, answers and titles
  constexpr int kRuns = 30;
  std::optional<QString> prompt, title;
  // The very first read of the process also pays for first-use set-up; shown on its own.
  report("first call of the process (latestUserPrompt)",
         time(path, 1, [&] { CCTranscript::latestUserPrompt(path, kChunk); }));
  const Figures promptTime = time(path, kRuns, [&] { prompt = CCTranscript::latestUserPrompt(path, kChunk); });
  const Figures titleTime = time(path, kRuns, [&] { title = CCTranscript::sessionTitle(path, kChunk); });
  std::printf("latest prompt: %s\ntitle: %s\n", qPrintable(prompt.value_or("(none)")),
              qPrintable(title.value_or("(none)")));
  report("latestUserPrompt (1 MiB tail)", promptTime);
  report("sessionTitle (1 MiB tail)", titleTime);
  CCTranscript::latestUserPrompt(path, kChunk);
  report("latestUserPrompt, unchanged file (memo)",
         time(path, kRuns, [&] { CCTranscript::latestUserPrompt(path, kChunk); }, false));
  report("latestAssistantText (1 MiB tail)",
         time(path, kRuns, [&] { CCTranscript::latestAssistantText(path, std::nullopt, kChunk); }));
  report("tailMessages (128 KiB first window)",
         time(path, kRuns, [&] { CCTranscript::tailMessages(path, 8, 131'072, 2'097'152); }));
  report("latestCacheWindow (128 KiB first window)", time(path, kRuns, [&] {
           CCTranscript::latestCacheWindow(path, QDateTime::currentDateTimeUtc(), 131'072, true);
         }));
  report("inFlightRequestStart (64 KiB first window)",
         time(path, kRuns, [&] { CCTranscript::inFlightRequestStart(path, 65'536); }));
  const bool ok = promptTime.median < 20 && titleTime.median < 20 && prompt && title;
  std::printf("%s: latest prompt and title each under 20 ms (median)\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
