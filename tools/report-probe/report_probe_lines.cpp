#include "report_probe_lines.h"

#include <QDateTime>
#include <cmath>

#include "kit/ordered_json_writer.h"

namespace {

QByteArray number(double value) { return OrderedJsonWriter::shortestNumber(value); }
QByteArray number(std::optional<double> value) { return value ? number(*value) : QByteArray("-"); }
QByteArray count(qint64 value) { return QByteArray::number(value); }
QByteArray moment(double seconds) {
  return QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC).toString(Qt::ISODateWithMs).toUtf8();
}
QByteArray moment(std::optional<double> seconds) { return seconds ? moment(*seconds) : QByteArray("-"); }

// "key value" pairs joined by spaces.
QByteArray pairs(const char* head, std::initializer_list<std::pair<const char*, QByteArray>> fields) {
  QByteArray line(head);
  for (const auto& [key, value] : fields) line += ' ' + QByteArray(key) + ' ' + value;
  return line;
}

QByteArray totalsLine(const ReportTotals& t) {
  const auto& h = t.deadTimeHistogram.value_or(WindowDeadTimeAnalysis::Histogram{});
  return pairs("totals", {{"agentHours", number(t.agentHours)},
                          {"wallWorking", number(t.wallWorking)},
                          {"awaitingHuman", number(t.awaitingHuman)},
                          {"idle", number(t.idle)},
                          {"unobserved", number(t.unobserved)},
                          {"cockpitOpen", number(t.cockpitOpen)},
                          {"cockpitFocus", number(t.cockpitFocus)},
                          {"sessions", count(t.sessions)},
                          {"measuredSessions", count(t.measuredSessions)},
                          {"turns", count(t.turns)},
                          {"cost", number(t.cost)},
                          {"measuredCost", number(t.measuredCost)},
                          {"decisions", count(t.decisions)},
                          {"decisionTime", number(t.decisionTime)},
                          {"latencyP50", number(t.latencyP50)},
                          {"latencyP90", number(t.latencyP90)},
                          {"latencyCount", count(t.latencyCount)},
                          {"workBlocks", count(t.workBlocks)},
                          {"medianWorkBlock", number(t.medianWorkBlock)},
                          {"longestWorkBlock", number(t.longestWorkBlock)},
                          {"busiestHour", t.busiestHour ? count(*t.busiestHour) : QByteArray("-")},
                          {"busiestHourWork", number(t.busiestHourWork)},
                          {"firstWorkAt", moment(t.firstWorkAt)},
                          {"lastWorkAt", moment(t.lastWorkAt)},
                          {"quotaCeilingHits", count(t.quotaCeilingHits)},
                          {"deadTimeMedian", number(t.deadTimeMedian)},
                          {"deadTimeHistogram", count(h.under30min) + '/' + count(h.from30MinTo2h) + '/' +
                                                    count(h.from2hTo6h) + '/' + count(h.over6h)},
                          {"windowUtilizationMedian", number(t.windowUtilizationMedian)},
                          {"planAdvice", count(static_cast<int>(t.planAdvice))}});
}

}  // namespace

namespace ReportProbeLines {

QByteArrayList lines(const ReportSnapshot& s) {
  QByteArrayList out;
  out << totalsLine(s.totals);
  out << pairs("outside", {{"workingOutsideTimebox", number(s.workingOutsideTimebox)},
                           {"observedSince", moment(s.observedSince)}});
  for (const ReportRow& r : s.rows)
    out << pairs("row", {{"id", r.sessionId.toUtf8()},
                         {"title", r.title.toUtf8()},
                         {"project", r.project.isEmpty() ? QByteArray("-") : r.project.toUtf8()},
                         {"working", number(r.workingTime())},
                         {"turns", count(r.turns)},
                         {"cost", number(r.cost)},
                         {"model", r.topModel.value_or("-").toUtf8()},
                         {"decisions", count(r.decisions)}});
  for (const OutOfScopeRow& r : s.outOfScope)
    out << pairs("outofscope", {{"id", r.sessionId.toUtf8()},
                                {"name", r.name.toUtf8()},
                                {"project", r.project.isEmpty() ? QByteArray("-") : r.project.toUtf8()},
                                {"pid", count(r.pid)},
                                {"firstSeen", moment(r.firstSeen)},
                                {"lastSeen", moment(r.lastSeen)}});
  for (const ReportDay& d : s.days)
    out << pairs("day", {{"day", moment(d.day)},
                         {"box", moment(d.box.start) + ".." + moment(d.box.end)},
                         {"working", number(d.total(ReportBand::working))},
                         {"workingOutside", number(d.workingOutside)},
                         {"segments", count(d.segments.size())},
                         {"resets", count(d.deadTimeWindows.size())},
                         {"windowUtilization", number(d.windowUtilization)}});
  return out;
}

}  // namespace ReportProbeLines
