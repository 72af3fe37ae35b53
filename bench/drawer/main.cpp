// The drawer and the navigator's usage footer under load, each step against its baseline:
// - one selection-poll tick of the drawer over a 10,000-line scrollback with a 2,000-character
//   selection, against reading the selection alone (at most 1.2×);
// - the paste rule over a 1 MB selection, against one QString::toUtf8() of it (at most 3×, and
//   under 5 ms);
// - the footer's update on a tick with 50 sampled cards, against the fleet sums alone (at most 2×).
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "card/cockpit_session.h"
#include "card/view/drawer_stage.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "card/selection_paste.h"
#include "../common/median_ms.h"
#include "navigation/view/footer/navigator_usage_footer.h"
#include "platform/terminal/terminal_selection.h"
#include "usage/usage_store.h"

struct CockpitStoreProbe {
  static void setSamples(CockpitStore& store, const QHash<QUuid, ProcessSample>& samples) {
    store.live().samples_ = samples;
  }
};

namespace {

constexpr int kRuns = 200;

void report(const char* name, double target, double baseline, double limit) {
  const double ratio = baseline > 0 ? target / baseline : 0;
  std::printf("%-34s %9.4f ms  baseline %9.4f ms  ratio %5.2f  (limit %.1f) %s\n", name, target, baseline, ratio, limit,
              ratio <= limit ? "ok" : "OVER");
}

void benchPoll() {
  CockpitSession::Creation creation;
  creation.cwd = QDir::tempPath();
  creation.name = QStringLiteral("bench");
  creation.program = CockpitSession::Program::shell();
  CockpitSession shell(creation);
  CardTerminal& terminal = *shell.terminal();
  terminal.resize(40, 120);
  QByteArray lines;
  for (int i = 0; i < 10000; ++i) lines += "line " + QByteArray::number(i) + " " + QByteArray(100, 'x') + "\r\n";
  terminal.surface().feed(lines);
  QObject view;
  terminal.attach(&view);
  TerminalSelection selection;
  const qint64 first = terminal.surface().firstBufferLineNumber() + terminal.surface().bufferLineCount() - 30;
  selection.begin(terminal.surface(), {first, 0}, TerminalSelection::Unit::character);
  selection.extend(terminal.surface(), {first + 17, 0});
  terminal.setSelection(&view, selection);
  std::printf("selection: %lld characters over %d buffer lines\n", qlonglong(shell.selectedText()->size()),
              terminal.surface().bufferLineCount());
  std::optional<QString> kept;
  DrawerStage::pollStep(shell, kept);
  const double baseline = benchcommon::medianMs(kRuns, [&] { (void)shell.selectedText(); });
  const double tick = benchcommon::medianMs(kRuns, [&] { (void)DrawerStage::pollStep(shell, kept); });
  report("selection-poll tick", tick, baseline, 1.2);
  terminal.detach(&view);
}

void benchPasteRule() {
  QString selection;
  selection.reserve(1 << 20);
  while (selection.size() < (1 << 20)) selection += QStringLiteral("echo some output\t42 ") + QChar(0x1b) + QStringLiteral("[0m");
  selection.truncate(1 << 20);
  const double baseline = benchcommon::medianMs(20, [&] { (void)selection.toUtf8(); });
  const double rule = benchcommon::medianMs(20, [&] { (void)SelectionPaste::prepare(selection, true); });
  report("paste rule over 1 MB", rule, baseline, 3.0);
  std::printf("paste rule over 1 MB: %.3f ms (limit 5 ms) %s\n", rule, rule < 5 ? "ok" : "OVER");
}

void benchFooter() {
  CockpitStore store;
  QHash<QUuid, ProcessSample> samples;
  for (int i = 0; i < 50; ++i) samples.insert(QUuid::createUuid(), {quint64(100 + i) * 1048576, 0.01 * i});
  CockpitStoreProbe::setSamples(store, samples);
  UsageStore usage(UsageStore::Seams::inert());
  NavigatorCockpitParts parts;
  parts.registry = &store.registry();
  parts.live = &store.live();
  parts.poll = &store.poll();
  NavigatorUsageFooter footer(parts, &usage);
  const double baseline = benchcommon::medianMs(kRuns, [&] { (void)store.fleet().fleetUsage(); });
  const double update = benchcommon::medianMs(kRuns, [&] { footer.refresh(); });
  report("footer update, 50 cards", update, baseline, 2.0);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchPoll();
  benchPasteRule();
  benchFooter();
  return 0;
}
