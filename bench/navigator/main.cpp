// A navigator pane of 1,000 rows (depths 0 to 3, action rails, sync badges, capsule badges):
// the first build and paint, rebuilds with every chrome new and the selection moved (no row
// widget may be made or destroyed), and 1,000 pointer moves across the rows, each delivered
// through the window as the window system would and painted.
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "navigation/view/navigator_badge.h"
#include "navigation/view/navigator_hint_layer.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"

namespace {

constexpr int kRows = 1000;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
  return values[i];
}

NavigatorRowChrome chromeFor(int i, int generation, int selected) {
  NavigatorRowChrome chrome;
  chrome.id = QStringLiteral("sess:%1").arg(i);
  chrome.depth = i % 4;
  chrome.isSelected = i == selected;
  chrome.isFavorite = i % 17 == 0;
  chrome.accent = i % 5 == 0 ? NavigatorRowAccent::tendrel : NavigatorRowAccent::none;
  chrome.hintTitle = QStringLiteral("Session %1").arg(i);
  chrome.hint = QStringLiteral("Generation %1").arg(generation);
  chrome.meta = QStringLiteral("%1m").arg((i + generation) % 60);
  if (i % 3 == 0) chrome.syncMeta = NavigatorSyncMeta{i % 4, generation % 3, 1, 0, true};
  chrome.actions = {{"stop", "xmark", "Stop", {}, [] {}}, {"rename", "text.cursor", "Rename", {}, [] {}}};
  chrome.showsMenu = true;
  chrome.drag = NavigatorRowDrag{NavigatorDragPayload::project(chrome.id), chrome.id, {}};
  return chrome;
}

QWidget* contentFor(int i) {
  auto* content = new QWidget;
  auto* layout = new QHBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* label = new QLabel(QStringLiteral("session %1").arg(i));
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  if (i % 2 == 0) layout->addWidget(new NavigatorBadge("2", Theme::Colors::rowFill, Theme::Colors::textSecondary, {}));
  return content;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int generation = 0;
  int selected = 0;
  QWidget window;
  window.resize(340, 900);
  new NavigatorHintLayer(&window);
  QElapsedTimer timer;
  timer.start();
  auto* pane = new NavigatorPane("Sessions", kRows, "All cards", true, nullptr, [&] {
    std::vector<NavigatorPaneRow> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      const NavigatorRowChrome chrome = chromeFor(i, generation, selected);
      rows.push_back({chrome.id, [chrome, i] { return new NavigatorRowView(chrome, contentFor(i), {}); },
                      [chrome](QWidget* w) { static_cast<NavigatorRowView*>(w)->setChrome(chrome); }});
    }
    return rows;
  }, &window);
  pane->setGeometry(0, 0, 340, 900);
  window.show();
  app.processEvents();
  window.grab();
  const double firstMs = timer.nsecsElapsed() / 1e6;
  std::printf("first build and paint of %d rows: %.1f ms\n", kRows, firstMs);

  const int made = pane->rowsMade();
  std::vector<double> rebuilds;
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  for (int round = 0; round < rounds; ++round) {
    ++generation;
    selected = (selected + 37) % kRows;
    timer.restart();
    pane->reload();
    app.processEvents();
    rebuilds.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("rebuild, every chrome new, selection moved: median %.2f ms, p99 %.2f ms, max %.2f ms (target < 16)\n",
              percentile(rebuilds, 0.5), percentile(rebuilds, 0.99), percentile(rebuilds, 1.0));
  std::printf("row widgets made by the rebuilds: %d, destroyed: %d\n", pane->rowsMade() - made, pane->rowsDestroyed());

  // Pointer moves down the visible rows and back, 1,000 in all, each one handled and painted.
  QWindow* handle = window.windowHandle();
  std::vector<double> moves;
  const int visibleHeight = pane->scrollArea()->viewport()->height();
  for (int i = 0; i < 1000; ++i) {
    const int y = 30 + (i * 7) % (visibleHeight - 10);
    const QPointF at(120 + (i % 40), y);
    QMouseEvent move(QEvent::MouseMove, at, at, handle->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    timer.restart();
    QCoreApplication::sendEvent(handle, &move);
    app.processEvents();
    moves.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("hover moves: median %.3f ms, p99 %.3f ms, max %.3f ms (target p99 < 1)\n", percentile(moves, 0.5),
              percentile(moves, 0.99), percentile(moves, 1.0));
  return pane->rowsMade() == made && pane->rowsDestroyed() == 0 ? 0 : 1;
}
