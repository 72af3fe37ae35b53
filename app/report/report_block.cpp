#include "report/report_block.h"

#include "kit/ordered_json_writer.h"

namespace {

template <typename Rows>
QString firstRowId(const QString& prefix, const Rows& rows) {
  return prefix + (rows.isEmpty() ? QStringLiteral("-") : rows.first().sessionId);
}

struct ReportBlockId {
  QString operator()(const ReportBlock::Timeline& t) const {
    return QStringLiteral("timeline-") + OrderedJsonWriter::shortestWithPoint(t.days.isEmpty() ? 0.0 : t.days.first().day);
  }
  QString operator()(const ReportBlock::Models&) const { return QStringLiteral("models"); }
  QString operator()(const ReportBlock::Groups&) const { return QStringLiteral("groups"); }
  QString operator()(const ReportBlock::Sessions& s) const { return firstRowId(QStringLiteral("sessions-"), s.rows); }
  QString operator()(const ReportBlock::OutOfScope& o) const { return firstRowId(QStringLiteral("outofscope-"), o.rows); }
  QString operator()(const ReportBlock::Cover&) const { return QStringLiteral("cover"); }
  QString operator()(const ReportBlock::Insights&) const { return QStringLiteral("insights"); }
  QString operator()(const ReportBlock::Notes&) const { return QStringLiteral("notes"); }
};

}  // namespace

QString ReportBlock::id() const { return std::visit(ReportBlockId{}, content); }
