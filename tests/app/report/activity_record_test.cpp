// The activity record: its exact bytes, the reader's rules, and the value types built from it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "report/activity_event.h"
#include "report/activity_record_reader.h"
#include "report/activity_record_writer.h"
#include "report/activity_rules.h"
#include "report/activity_segment.h"
#include "report/session_timeline.h"

namespace {

QByteArray written(const ActivityEvent& event) { return ActivityRecordWriter::write(event).value_or("<none>"); }

std::optional<ActivityEvent> readLine(const QByteArray& line) {
  ActivityRecordReader reader;
  return reader.read(std::string_view(line.constData(), static_cast<size_t>(line.size())));
}

// The line as jq prints it compactly: a second, independent reader of the same bytes.
QByteArray throughJq(const QByteArray& line) {
  const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
  if (jq.isEmpty()) return line;
  QProcess process;
  process.start(jq, {QStringLiteral("-c"), QStringLiteral(".")});
  process.write(line);
  process.closeWriteChannel();
  process.waitForFinished();
  return process.readAllStandardOutput().trimmed();
}

}  // namespace

TEST(ActivityRecord, WritesKeysInRecordOrderWithOnlyThePresentOnes) {
  using Why = ActivityEvent::GapReason;
  const QList<std::pair<ActivityEvent, QByteArray>> cases{
      {ActivityEvent::phaseChange(1741790400.25, "S1", 4242, "/w/app", ActivityPhase::working, ActivitySource::tempo),
       R"({"v":1,"k":"p","at":1741790400.25,"sid":"S1","pid":4242,"cwd":"/w/app","ph":"working","src":"tempo"})"},
      {ActivityEvent::gap(1741790000, 1741790400, Why::sleep),
       R"({"v":1,"k":"gap","from":1741790000,"to":1741790400,"why":"sleep"})"},
      {ActivityEvent::decisionOpened(1741790401.5, "S1", "Bash"),
       R"({"v":1,"k":"dec","at":1741790401.5,"sid":"S1","open":true,"tool":"Bash"})"},
      {ActivityEvent::decisionClosed(1741790403, "S1"), R"({"v":1,"k":"dec","at":1741790403,"sid":"S1","open":false})"},
      {ActivityEvent::cockpit(ActivityEvent::CockpitState::focus, 1741790405.125),
       R"({"v":1,"k":"ck","at":1741790405.125,"st":"focus"})"},
      {ActivityEvent::seenFull(1741790410, "O1", 77, "/w/other", QString("night \"shift\"\n")),
       R"({"v":1,"k":"seen","at":1741790410,"sid":"O1","pid":77,"cwd":"/w/other","name":"night \"shift\"\n"})"},
      {ActivityEvent::seenFull(1741790410, "O2", 78, "/w/é", std::nullopt),
       "{\"v\":1,\"k\":\"seen\",\"at\":1741790410,\"sid\":\"O2\",\"pid\":78,\"cwd\":\"/w/\xc3\xa9\"}"},
      {ActivityEvent::ended(1741790412.75, "S1"), R"({"v":1,"k":"end","at":1741790412.75,"sid":"S1"})"},
      {ActivityEvent::heartbeat(1741790460), R"({"v":1,"k":"hb","at":1741790460})"},
  };
  for (const auto& [event, bytes] : cases) {
    EXPECT_EQ(written(event), bytes);
    EXPECT_EQ(throughJq(bytes), bytes) << "jq reads the line differently";
    EXPECT_EQ(readLine(bytes), event) << bytes.toStdString();
  }
}

TEST(ActivityRecord, ControlCharactersAreEscapedAndReadBack) {
  ActivityEvent event = ActivityEvent::seenFull(1, "S", 1, QString("tab\there") + QChar(0x01) + QChar(0), "\\");
  const QByteArray line = written(event);
  EXPECT_EQ(line, R"({"v":1,"k":"seen","at":1,"sid":"S","pid":1,"cwd":"tab\there\u0001\u0000","name":"\\"})");
  EXPECT_EQ(readLine(line), event);
}

TEST(ActivityRecord, ANonFiniteDateCannotBeWritten) {
  for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(ActivityRecordWriter::write(ActivityEvent::heartbeat(bad)), std::nullopt);
    EXPECT_EQ(ActivityRecordWriter::write(ActivityEvent::gap(1, bad, ActivityEvent::GapReason::sleep)), std::nullopt);
  }
}

TEST(ActivityRecord, ReaderTable) {
  struct Case {
    const char* line;
    bool reads;
    std::optional<ActivityEvent::Kind> kind;
  };
  using Kind = ActivityEvent::Kind;
  const Case cases[] = {
      {R"({"v":2,"k":"hb","at":5})", true, Kind::heartbeat},            // any version
      {R"({"v":1,"k":"zap","at":5})", true, std::nullopt},              // unknown kind: no kind
      {R"({"v":1,"k":"p","at":5,"src":"guess"})", false, {}},           // src out of its words
      {R"({"v":1,"k":"gap","from":1,"to":2,"why":"nap"})", false, {}},  // why out of its words
      {R"({"v":1,"k":"ck","at":1,"st":"minimised"})", false, {}},       // st out of its words
      {R"({"v":1,"k":"hb","at":"5"})", false, {}},                      // a text date
      {R"({"v":1,"k":"hb","at":true})", false, {}},
      {R"({"v":1,"k":"seen","at":5,"sid":"S","name":null})", true, Kind::seen},
      {R"({"v":1,"k":"hb","at":null,"sid":null,"src":null})", true, Kind::heartbeat},
      {R"({"v":1,"k":"p","at":5,"ph":"dreaming"})", true, Kind::phase},  // ph stays text
      {R"({"v":1,"k":"hb","at":5,"extra":{"x":[1,2]}})", true, Kind::heartbeat},
      {R"({"v":1.0,"k":"hb","at":5})", true, Kind::heartbeat},           // a whole number
      {R"({"v":1.5,"k":"hb","at":5})", false, {}},
      {R"({"v":"1","k":"hb","at":5})", false, {}},
      {R"({"k":"hb","at":5})", false, {}},
      {R"({"v":1,"at":5})", false, {}},
      {R"({"v":null,"k":"hb","at":5})", false, {}},
      {R"({"v":1,"k":5,"at":5})", false, {}},
      {R"({"v":1,"k":"p","at":5,"pid":2147483648})", false, {}},       // pid past 32 bits
      {R"({"v":1,"k":"p","at":5,"pid":-7})", true, Kind::phase},
      {R"({"v":1,"k":"p","at":5,"sid":7})", false, {}},
      {R"({"v":1,"k":"dec","at":5,"open":"yes"})", false, {}},
      {R"({"v":1,"k":"hb","at":5})" " ", true, Kind::heartbeat},
      {R"({"v":1,"k":"hb","at":5}{})", false, {}},                     // trailing content
      {R"({"v":1,"k":"hb","at":5)", false, {}},                        // truncated
      {"null", false, {}},
      {"[1,2]", false, {}},
      {"", false, {}},
      {"{\"v\":1,\"k\":\"seen\",\"at\":5,\"name\":\"\xff\xfe\"}", false, {}},  // not UTF-8
  };
  for (const Case& c : cases) {
    const auto event = readLine(c.line);
    ASSERT_EQ(event.has_value(), c.reads) << c.line;
    if (event) {
      EXPECT_EQ(event->kind(), c.kind) << c.line;
    }
  }
  EXPECT_EQ(readLine(R"({"v":2,"k":"hb","at":5})")->version, 2);
  EXPECT_EQ(readLine(R"({"v":1,"k":"seen","at":5,"sid":"S","name":null})")->name, std::nullopt);
  EXPECT_EQ(readLine(R"({"v":1,"k":"p","at":5,"ph":"dreaming"})")->phase(), std::nullopt);
  EXPECT_EQ(readLine(R"({"v":1,"k":"p","at":5,"src":"gone"})")->source, ActivitySource::gone);
}

TEST(ActivityRecord, ClosingDecisionAndGapCarryNoOptionalKeys) {
  const auto closing = readLine(written(ActivityEvent::decisionClosed(9, "S")));
  ASSERT_TRUE(closing);
  EXPECT_EQ(closing->tool, std::nullopt);
  const auto gap = readLine(written(ActivityEvent::gap(1, 2, ActivityEvent::GapReason::appIdle)));
  ASSERT_TRUE(gap);
  EXPECT_EQ(gap->at, std::nullopt);
  EXPECT_EQ(gap->moment(), 1.0);
}

TEST(ActivitySegment, IdPrintsTheStartInItsShortestFormWithAWholeNumberPointZero) {
  const QList<std::pair<ActivitySegment, QString>> cases{
      {{QString("S1"), ReportBand::working, 1741790400, 1741790460}, "S1|working|1741790400.0"},
      {{QString("S1"), ReportBand::idle, 1741790400.25, 1741790460}, "S1|idle|1741790400.25"},
      {{std::nullopt, ReportBand::unobserved, 0.1, 1}, "-|unobserved|0.1"},
  };
  for (const auto& [segment, id] : cases) EXPECT_EQ(segment.id(), id);
}

TEST(ActivityRules, SpellsBecomeBands) {
  using B = ReportBand;
  const ActivityRules rules{600};
  struct Case {
    ActivityPhase phase;
    double start, end;
    QList<std::tuple<B, double, double>> bands;
  };
  const Case cases[] = {
      {ActivityPhase::working, 0, 100, {{B::working, 0, 100}}},
      {ActivityPhase::handoff, 0, 900, {{B::awaitingHuman, 0, 600}, {B::idle, 600, 900}}},
      {ActivityPhase::handoff, 0, 600, {{B::awaitingHuman, 0, 600}}},  // exactly the threshold
      {ActivityPhase::handoff, 0, 300, {{B::awaitingHuman, 0, 300}}},
      {ActivityPhase::unknown, 5, 6, {{B::unobserved, 5, 6}}},
      {ActivityPhase::working, 5, 5, {}},
      {ActivityPhase::working, 6, 5, {}},
  };
  for (const Case& c : cases) {
    QList<std::tuple<B, double, double>> got;
    for (const ActivitySegment& s : rules.segments(QString("S"), c.phase, c.start, c.end)) {
      EXPECT_EQ(s.sessionId, QString("S"));
      got.append({s.band, s.start, s.end});
    }
    EXPECT_EQ(got, c.bands) << c.start << "-" << c.end;
  }
}

TEST(SessionTimeline, TotalsAndWorkBlocks) {
  SessionTimeline timeline{"S",
                           {{QString("S"), ReportBand::working, 0, 60},
                            {QString("S"), ReportBand::working, 60, 90},
                            {QString("S"), ReportBand::idle, 90, 100},
                            {QString("S"), ReportBand::working, 200, 150}}};
  EXPECT_EQ(timeline.total(ReportBand::working), 90);
  EXPECT_EQ(timeline.total(ReportBand::idle), 10);
  EXPECT_EQ(timeline.total(ReportBand::unobserved), 0);
  EXPECT_EQ(timeline.workBlocks(), 3);
}
