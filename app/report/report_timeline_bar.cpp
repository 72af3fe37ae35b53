#include "report/report_timeline_bar.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace ReportTimelineBar {

namespace {
constexpr int kMaxTicks = 48;
constexpr double kHour = 3600;
}  // namespace

int priority(ReportBand band) {
  switch (band) {
    case ReportBand::working: return 3;
    case ReportBand::awaitingHuman: return 2;
    case ReportBand::unobserved: return 1;
    case ReportBand::idle: return 0;
  }
  return 0;
}

QList<std::optional<ReportBand>> columns(const QList<ActivitySegment>& segments, const DateInterval& box, int width) {
  if (width < 1) return {};
  QList<std::optional<ReportBand>> result(width);
  const double duration = box.duration();
  if (!(duration > 0)) return result;
  for (const ActivitySegment& segment : segments) {
    const double start = std::max(segment.start, box.start);
    const double end = std::min(segment.end, box.end);
    if (!(end > start)) continue;
    const int first = std::clamp(int(std::floor((start - box.start) / duration * width)), 0, width - 1);
    const int last = std::min(std::max(int(std::ceil((end - box.start) / duration * width)) - 1, first), width - 1);
    for (int column = first; column <= last; ++column) {
      std::optional<ReportBand>& slot = result[column];
      if (!slot || priority(segment.band) > priority(*slot)) slot = segment.band;
    }
  }
  return result;
}

QList<double> hourTicks(const DateInterval& box, const ReportCalendar& calendar) {
  QList<double> ticks;
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(box.start * 1000)), calendar.zone);
  if (!local.isValid()) return ticks;
  const QDateTime hourStart(local.date(), QTime(local.time().hour(), 0), calendar.zone);
  double tick = hourStart.isValid() ? double(hourStart.toMSecsSinceEpoch()) / 1000 : box.start;
  if (tick < box.start) tick += kHour;
  while (tick < box.end && ticks.size() < kMaxTicks) {
    ticks.append(tick);
    tick += kHour;
  }
  return ticks;
}

double position(double moment, const DateInterval& box, double width) {
  const double duration = box.duration();
  if (!(duration > 0)) return 0;
  return std::clamp((moment - box.start) / duration, 0.0, 1.0) * width;
}

bool labelled(int tickIndex, double tick, const ReportCalendar& calendar) {
  return tickIndex == 0 || calendar.hourAt(tick).hour % 2 == 0;
}

}  // namespace ReportTimelineBar
