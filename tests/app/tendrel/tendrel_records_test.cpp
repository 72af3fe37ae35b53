// The monthly cost records: one turn's line, which turns a pass writes, month files, the marker
// moving only past what was written, and the real usage history store feeding the recorder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <sys/stat.h>

#include "support/test_env.h"
#include "tendrel/tendrel_log.h"
#include "tendrel/tendrel_recorder.h"
#include "usage/usage_history_store.h"

namespace {

QDateTime utcAt(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toUTC(); }

UsageTurn recordedTurn(const char* at, std::optional<QString> identity, qint64 output = 50) {
  UsageTurn t;
  t.setAt(utcAt(at));
  t.model = "claude-opus-4-5-20251101";
  t.projectPath = "/w/shop";
  t.sessionId = "s1";
  t.tokens = 1350;
  t.output = output;
  t.cacheRead = 1000;
  t.cacheWrite5m = 200;
  t.cost = 0.0035;
  if (identity) t.identity = MessageIdentity::fromText(*identity);
  return t;
}

QList<QJsonObject> recordLines(const QString& path) {
  QList<QJsonObject> lines;
  for (const QByteArray& line : testenv::readFile(path).split('\n'))
    if (!line.isEmpty()) lines.append(QJsonDocument::fromJson(line).object());
  return lines;
}

QStringList recordIds(const QString& path) {
  QStringList ids;
  for (const QJsonObject& line : recordLines(path)) ids.append(line.value("id").toString());
  return ids;
}

TEST(TendrelLog, OneTurnEncodesToTheFixedLine) {
  EXPECT_EQ(TendrelLog::record(recordedTurn("2026-03-01T10:00:07.123Z", QString("r1|m1"))).encode(),
            QByteArray(R"({"v":1,"at":"2026-03-01T10:00:07Z","session":"s1","project":"/w/shop",)"
                       R"("model":"claude-opus-4-5-20251101","input":100,"output":50,"cacheRead":1000,"write5m":200,)"
                       R"("write1h":0,"sub":false,"rateIn":5,"rateOut":25,"multRead":0.1,"mult5m":1.25,"mult1h":2,)"
                       R"("cost":0.0035,"prefix":1200,"id":"r1|m1"})"));

  UsageTurn odd = recordedTurn("2026-03-01T10:00:07Z", std::nullopt, 5000);  // counts that do not add up
  odd.model = "some-unpriced-model";
  odd.cost.reset();
  odd.isSubagent = true;
  const TendrelRecord record = TendrelLog::record(odd, utcAt("2026-04-02T00:00:00Z"));
  EXPECT_EQ(record.input, 0);
  EXPECT_EQ(record.encode(),
            QByteArray(R"({"v":1,"at":"2026-04-02T00:00:00Z","session":"s1","project":"/w/shop",)"
                       R"("model":"some-unpriced-model","input":0,"output":5000,"cacheRead":1000,"write5m":200,)"
                       R"("write1h":0,"sub":true,"multRead":0.1,"mult5m":1.25,"mult1h":2,"prefix":1200})"));
  TendrelRecord nanCost = TendrelLog::record(odd);
  nanCost.cost = std::nan("");
  EXPECT_FALSE(nanCost.encode());
}

TEST(TendrelLog, LinesAppendToABufferAndAFailedLineLeavesItAsItWas) {
  UsageTurn odd = recordedTurn("2026-03-01T10:00:07Z", QString("r2|m2"));
  odd.projectPath = QStringLiteral("/home/joão/\"shop\"");
  const TendrelRecord plain = TendrelLog::record(recordedTurn("2026-03-01T10:00:07.123Z", QString("r1|m1")));
  const TendrelRecord escaped = TendrelLog::record(odd);
  QByteArray lines;
  EXPECT_TRUE(plain.appendLine(lines));
  EXPECT_TRUE(escaped.appendLine(lines));
  EXPECT_EQ(lines, *plain.encode() + '\n' + *escaped.encode() + '\n');
  EXPECT_TRUE(lines.contains(QByteArray("\"project\":\"/home/jo\xc3\xa3o/\\\"shop\\\"\"")));

  odd.cost = std::numeric_limits<double>::infinity();
  const QByteArray before = lines;
  EXPECT_FALSE(TendrelLog::record(odd).appendLine(lines));
  EXPECT_EQ(lines, before);
  // Instants are written in UTC to the whole second, years zero-padded to four digits or wider.
  const struct {
    QDateTime at;
    QByteArray text;
  } stamps[] = {
      {utcAt("1970-01-01T00:00:00.999Z"), "1970-01-01T00:00:00Z"},
      {utcAt("0999-12-31T23:59:59Z"), "0999-12-31T23:59:59Z"},
      {utcAt("2024-02-29T12:34:56Z"), "2024-02-29T12:34:56Z"},
      {utcAt("1969-12-31T23:59:59.500Z"), "1969-12-31T23:59:59Z"},
      {QDateTime(QDate(2026, 3, 1), QTime(1, 0, 7), QTimeZone("Europe/Athens")), "2026-02-28T23:00:07Z"},
      {QDateTime(QDate(12026, 7, 4), QTime(8, 9, 10), Qt::UTC), "12026-07-04T08:09:10Z"},
  };
  for (const auto& stamp : stamps)
    EXPECT_TRUE(TendrelLog::record(recordedTurn("2026-03-01T10:00:07Z", std::nullopt), stamp.at)
                    .encode()
                    ->contains("\"at\":\"" + stamp.text + "\""))
        << stamp.text.constData();
}

TEST(TendrelRecorder, FileNamesFollowTheMonthInUtc) {
  // Under TZ=Europe/Athens (its own ctest entry) local midnight of 1 February is still January.
  EXPECT_EQ(TendrelRecorder::fileName(utcAt("2026-01-31T22:30:00Z")), "2026-01.jsonl");
  EXPECT_EQ(TendrelRecorder::fileName(QDateTime(QDate(2026, 2, 1), QTime(0, 30), QTimeZone("Europe/Athens"))),
            "2026-01.jsonl");
  EXPECT_EQ(TendrelRecorder::fileName(utcAt("0999-12-31T23:59:59Z")), "0999-12.jsonl");
}

class TendrelRecorderPass : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = testenv::home() + "/records-" + QString::number(++serial);
  }
  QString file(const char* name) const { return folder + "/" + name; }
  QString folder;
  static inline int serial = 0;
};

TEST_F(TendrelRecorderPass, TurnsAtTheMarkersTimeAreToldApartByIdentity) {
  TendrelRecorder recorder(folder);
  recorder.saveMarker({utcAt("2026-03-01T10:00:00.500Z"), {"a"}});
  const int written = recorder.record({recordedTurn("2026-03-01T10:00:00.500Z", QString("a")),
                                       recordedTurn("2026-03-01T10:00:00.500Z", QString("b")),
                                       recordedTurn("2026-03-01T10:00:00.500Z", std::nullopt),
                                       recordedTurn("2026-03-01T10:00:00.499Z", QString("early"))});
  EXPECT_EQ(written, 1);
  EXPECT_EQ(recordIds(file("2026-03.jsonl")), QStringList{"b"});
  EXPECT_EQ(recorder.marker(), (TendrelRecorder::Marker{utcAt("2026-03-01T10:00:00.500Z"), {"a", "b"}}));

  EXPECT_EQ(recorder.record({recordedTurn("2026-03-01T10:00:01.500Z", std::nullopt)}), 1);
  EXPECT_EQ(recorder.marker(), (TendrelRecorder::Marker{utcAt("2026-03-01T10:00:01.500Z"), {}}));
  EXPECT_EQ(recordLines(file("2026-03.jsonl")).size(), 2);
  EXPECT_EQ(recorder.record({recordedTurn("2026-03-01T10:00:01.500Z", std::nullopt)}), 0);
}

TEST_F(TendrelRecorderPass, MonthsGoToTheirFilesInTimeOrder) {
  TendrelRecorder recorder(folder);
  recorder.saveMarker({utcAt("2026-01-01T00:00:00Z"), {}});
  EXPECT_EQ(recorder.record({recordedTurn("2026-02-01T00:00:00Z", QString("feb")), recordedTurn("2026-01-31T23:59:59Z", QString("jan2")),
                             recordedTurn("2026-01-05T00:00:00Z", QString("jan1"))}),
            3);
  EXPECT_EQ(recordIds(file("2026-01.jsonl")), (QStringList{"jan1", "jan2"}));
  EXPECT_EQ(recordIds(file("2026-02.jsonl")), QStringList{"feb"});
  EXPECT_EQ(recorder.marker(), (TendrelRecorder::Marker{utcAt("2026-02-01T00:00:00Z"), {"feb"}}));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(QFile::encodeName(file("2026-01.jsonl")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(TendrelRecorderPass, AMonthThatCannotBeWrittenHoldsTheMarkerBack) {
  TendrelRecorder recorder(folder);
  recorder.saveMarker({utcAt("2026-01-01T00:00:00Z"), {}});
  // February's path is a link: appends refuse it, and it stays as it was.
  const QString target = testenv::home() + "/elsewhere.jsonl";
  testenv::writeFile(target, "kept\n");
  ASSERT_TRUE(QFile::link(target, file("2026-02.jsonl")));
  const QList<UsageTurn> turns{recordedTurn("2026-01-10T00:00:00Z", QString("jan")), recordedTurn("2026-02-10T00:00:00Z", QString("feb")),
                               recordedTurn("2026-03-10T00:00:00Z", QString("mar"))};
  EXPECT_EQ(recorder.record(turns), 1);
  EXPECT_EQ(testenv::readFile(target), "kept\n");
  EXPECT_FALSE(QFile::exists(file("2026-03.jsonl")));
  EXPECT_EQ(recorder.marker(), (TendrelRecorder::Marker{utcAt("2026-01-10T00:00:00Z"), {"jan"}}));

  // Writable again: the next pass writes the rest once.
  QFile::remove(file("2026-02.jsonl"));
  EXPECT_EQ(recorder.record(turns), 2);
  EXPECT_EQ(recordIds(file("2026-01.jsonl")), QStringList{"jan"});
  EXPECT_EQ(recordIds(file("2026-02.jsonl")), QStringList{"feb"});
  EXPECT_EQ(recordIds(file("2026-03.jsonl")), QStringList{"mar"});
}

TEST_F(TendrelRecorderPass, ALineCutOffByAnEarlierWriterIsEndedFirst) {
  TendrelRecorder recorder(folder);
  recorder.saveMarker({utcAt("2026-01-01T00:00:00Z"), {}});
  testenv::writeFile(file("2026-01.jsonl"), R"({"v":1,"id":"cut")");
  EXPECT_EQ(recorder.record({recordedTurn("2026-01-10T00:00:00Z", QString("next"))}), 1);
  const QList<QByteArray> lines = testenv::readFile(file("2026-01.jsonl")).split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines.at(0), R"({"v":1,"id":"cut")");
  EXPECT_EQ(QJsonDocument::fromJson(lines.at(1)).object().value("id").toString(), "next");
  EXPECT_TRUE(lines.at(2).isEmpty());
}

// ---- through the usage history store ----

QByteArray recordedLine(const QDateTime& at, const QString& id) {
  const QJsonObject usage{{"input_tokens", 100}, {"output_tokens", 50}, {"cache_read_input_tokens", 1000},
                          {"cache_creation_input_tokens", 200},
                          {"cache_creation", QJsonObject{{"ephemeral_5m_input_tokens", 200}, {"ephemeral_1h_input_tokens", 0}}}};
  const QJsonObject message{{"id", "m" + id}, {"model", "claude-opus-4-5-20251101"}, {"role", "assistant"},
                            {"usage", usage}, {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}}}};
  const QJsonObject line{{"type", "assistant"}, {"timestamp", at.toUTC().toString(Qt::ISODateWithMs)},
                         {"requestId", "r" + id}, {"cwd", "/w/shop"}, {"sessionId", "s1"}, {"message", message}};
  return QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
}

void refreshAndWait(UsageHistoryStore& store) {
  bool done = false;
  store.refresh([&] { done = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return done; }, testenv::kSlowWait));
}

TEST(TendrelRecordsFromHistory, EachNewTurnIsWrittenOnceAcrossRestarts) {
  const QString transcript = testenv::home() + "/.claude/projects/-w-shop/s1.jsonl";
  const QString folder = testenv::home() + "/.ambrel/tendrel";
  const QDateTime second = QDateTime::currentDateTimeUtc().addSecs(-60);
  const QDateTime base = QDateTime::fromSecsSinceEpoch(second.toSecsSinceEpoch(), Qt::UTC);
  testenv::writeFile(transcript, recordedLine(base.addSecs(-30), "old"));
  const QString month = folder + "/" + TendrelRecorder::fileName(base.addMSecs(123));
  {
    UsageHistoryStore store;
    refreshAndWait(store);  // the first refresh starts the record: the marker alone
    EXPECT_TRUE(QFile::exists(folder + "/last-recorded"));
    EXPECT_TRUE(QDir(folder).entryList({"*.jsonl"}).isEmpty());
    // The marker is now; these turns come after it.
    QFile::remove(folder + "/last-recorded");
  }
  {
    TendrelRecorder seed(folder);
    seed.saveMarker({base, {}});
  }
  {
    UsageHistoryStore store;
    testenv::writeFile(transcript, recordedLine(base.addSecs(-30), "old") + recordedLine(base.addMSecs(123), "1") +
                                       recordedLine(base.addMSecs(900), "2"));
    refreshAndWait(store);
    EXPECT_EQ(recordIds(month), (QStringList{"r1|m1", "r2|m2"}));
    refreshAndWait(store);
    EXPECT_EQ(recordIds(month).size(), 2);
  }
  // A restart: a new store and recorder read the marker back with its milliseconds.
  UsageHistoryStore store;
  {
    QFile append(transcript);
    ASSERT_TRUE(append.open(QIODevice::Append));
    append.write(recordedLine(base.addSecs(1), "3"));
  }
  refreshAndWait(store);
  EXPECT_EQ(recordIds(folder + "/" + TendrelRecorder::fileName(base.addSecs(1))).last(), "r3|m3");
  EXPECT_EQ(recordIds(month).count("r1|m1") + recordIds(month).count("r2|m2"), 2);
  EXPECT_EQ(store.tendrelRecorder()->marker(), (TendrelRecorder::Marker{base.addSecs(1), {"r3|m3"}}));
}

}  // namespace
