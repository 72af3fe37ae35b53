#include "card/view/card_footer_state.h"

#include <QRegularExpression>
#include <cmath>

#include "card/cockpit_session.h"
#include "cockpit/live_matching.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace CardFooterState {

StateGroup stateGroup(const CockpitSession& session, const LiveMatching& live, const QColor& tertiary) {
  const CockpitSession::State& state = session.state();
  const bool shell = session.program().isShell();
  StateGroup group;
  if (state.kind != CockpitSession::State::Kind::exited) {
    if (shell) return group;
    const auto paired = live.resolved().constFind(session.id());
    if (paired != live.resolved().cend() && paired->isAddressable())
      group.label = Label{QStringLiteral("antenna.radiowaves.left.and.right"), QString(), Theme::Colors::allow(),
                          localized(QStringLiteral("Session Addressable"))};
    else
      group.label = Label{QStringLiteral("hourglass"), localized(QStringLiteral("Cockpit Waiting Registration")),
                          Theme::Colors::cancel(), localized(QStringLiteral("Cockpit Waiting Registration Help"))};
    return group;
  }
  if (session.blockedReason()) {
    group.label = Label{QStringLiteral("hand.raised.slash"), localized(QStringLiteral("Cockpit Cwd Denied")),
                        Theme::Colors::cancel(), *session.blockedReason()};
    group.settingsButton = true;
    group.runAgainButton = true;
    return group;
  }
  const QString text = state.status
                           ? localizedFormat(QStringLiteral("Cockpit Exited Code"), {QString::number(*state.status)})
                           : localized(QStringLiteral("Cockpit Exited"));
  group.label = Label{QStringLiteral("moon.zzz"), text, tertiary, QString()};
  group.runAgainButton = shell;
  return group;
}

std::optional<QList<Segment>> timeRow(const std::optional<LiveTotals>& totals, const QColor& tertiary) {
  const auto atLeastAMinute = [](double seconds) { return std::isfinite(seconds) && seconds >= 60; };
  if (!totals || !atLeastAMinute(totals->working)) return std::nullopt;
  const QString dot = QStringLiteral("\u00B7");
  QList<Segment> row{{DurationFormat::compact(totals->working),
                      totals->current == ReportBand::working ? QColor(Theme::Colors::allow()) : tertiary}};
  if (atLeastAMinute(totals->awaitingHuman)) {
    row << Segment{dot, tertiary}
        << Segment{DurationFormat::compact(totals->awaitingHuman),
                   totals->current == ReportBand::awaitingHuman ? QColor(Theme::Colors::cancel()) : tertiary};
  }
  const double total = totals->awaitingHuman + totals->working + totals->idle + totals->unobserved;
  if (atLeastAMinute(total)) row << Segment{dot, tertiary} << Segment{DurationFormat::compact(total), tertiary};
  return row;
}

QString formatDoubles(const QString& format, const QList<double>& values) {
  static const QRegularExpression spec(QStringLiteral(R"(%(?:(\d+)\$)?(?:\.(\d+))?f)"));
  QStringList texts;
  int next = 0;
  auto it = spec.globalMatch(format);
  QList<int> precisions(values.size(), 6);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const int index = m.captured(1).isEmpty() ? next++ : m.captured(1).toInt() - 1;
    if (index >= 0 && index < precisions.size()) precisions[index] = m.captured(2).isEmpty() ? 6 : m.captured(2).toInt();
  }
  for (int i = 0; i < values.size(); ++i)
    texts << (std::isfinite(values[i]) ? QString::number(values[i], 'f', precisions[i]) : QStringLiteral("–"));
  return printfFormat(format, texts);
}

QString usageText(const ProcessSample& sample) {
  return formatDoubles(localized(QStringLiteral("Cockpit Session Usage")),
                       {double(sample.residentBytes) / 1048576.0, sample.cpuFraction * 100});
}

}  // namespace CardFooterState
