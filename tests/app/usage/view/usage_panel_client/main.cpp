// The usage dashboard's floating panel on the real display, opened as the app opens it, for the
// desktop tests. HOME (the test's) holds the transcripts that are the history; both providers are
// off. Lines on standard input:
//   switch N   N range switches through the range picker, one per event-loop pass
//   range R    chooses "week" or "all" through the range picker
//   report     prints "panel X Y W H moved M need H last X Y W H turns T": the panel's frame, whether
//              it counts as moved by the user, the height the dashboard needs at its width, the
//              frame of its last row (the advisor block) on the screen, and the history's turns
//   row N      prints "row N X Y W H expanded E": project row N's frame on the screen and whether it
//              is expanded ("row N none" when there is no such row)
// Once the aggregates of a switched range are in it prints "laidout H FIT PASSES": the height the
// panel is being given (its animation's end), the height the dashboard asks for, and how many
// event-loop passes that took.
#include <QApplication>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <functional>

#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_controller.h"
#include "usage/view/usage_overlay_view.h"
#include "usage/view/dashboard/usage_project_row.h"
#include "usage/view/dashboard/usage_projects_block.h"
#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

QString rect(const QRect& r) { return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// The height the panel has, or is moving to while its frame animates.
int targetHeight(const UsageOverlayController& controller) {
  for (const QPropertyAnimation* animation : controller.findChildren<QPropertyAnimation*>())
    if (animation->propertyName() == "geometry" && animation->state() == QAbstractAnimation::Running)
      return animation->endValue().toRect().height();
  return controller.panel()->height();
}

int fitHeight(const UsageOverlayController& controller) { return controller.view()->sizeHint().height(); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
  QSettings().setValue(UsageStore::kCursorEnabledKey, false);
  UsageStore usage(UsageStore::Seams::inert());
  UsageOverlayController controller;
  controller.show(usage);
  UsageHistoryStore& history = *usage.history();
  // After a range switch, once its aggregates are in: the event-loop passes until the panel is
  // being given the height the dashboard asks for (capped to the work area), at most 10.
  bool switched = false;
  QObject::connect(&history, &UsageHistoryStore::rangeChanged, [&] { switched = true; });
  std::function<void(int)> waitForLayout = [&](int pass) {
    const QScreen* screen = controller.panel()->screen();
    const int wanted = std::min(fitHeight(controller), screen->availableGeometry().height() - 2 * UsageOverlayController::kMargin);
    if (targetHeight(controller) == wanted || pass >= 10) {
      say(QStringLiteral("laidout %1 %2 %3").arg(targetHeight(controller)).arg(fitHeight(controller)).arg(pass));
      return;
    }
    QTimer::singleShot(0, [&waitForLayout, pass] { waitForLayout(pass + 1); });
  };
  QObject::connect(&history, &UsageHistoryStore::aggregatesChanged, [&] {
    if (!switched || history.state().kind != UsageHistoryStore::State::Kind::ready) return;
    switched = false;
    QTimer::singleShot(0, [&waitForLayout] { waitForLayout(1); });
  });

  const auto choose = [&](UsageRange range) { controller.view()->rangeButton(range)->click(); };
  std::function<void(int)> switchTimes = [&](int left) {
    if (left <= 0) {
      say(QStringLiteral("switched"));
      return;
    }
    choose(history.range() == UsageRange::week ? UsageRange::all : UsageRange::week);
    QTimer::singleShot(0, [&switchTimes, left] { switchTimes(left - 1); });
  };
  const auto report = [&] {
    const QWidget* last = controller.view()->findChild<QWidget*>(QStringLiteral("advisorBlock"));
    const QRect lastFrame = last ? QRect(last->mapToGlobal(QPoint(0, 0)), last->size()) : QRect();
    const QWidget* view = controller.view();
    const int need = view->hasHeightForWidth() ? view->heightForWidth(view->width()) : fitHeight(controller);
    say(QStringLiteral("panel %1 moved %2 need %3 last %4 turns %5")
            .arg(rect(controller.panel()->frameGeometry()))
            .arg(controller.userMoved() ? 1 : 0)
            .arg(need)
            .arg(rect(lastFrame))
            .arg(history.aggregates().turns));
  };

  const auto reportRow = [&](int index) {
    const auto* block = controller.view()->findChild<UsageProjectsBlock*>();
    const QList<UsageProjectRow*> rows = block ? block->rows() : QList<UsageProjectRow*>();
    if (index < 0 || index >= rows.size() || !rows[index]->isVisible())
      return say(QStringLiteral("row %1 none").arg(index));
    say(QStringLiteral("row %1 %2 expanded %3").arg(index).arg(rect(onScreen(rows[index]))).arg(rows[index]->expanded() ? 1 : 0));
  };

  stdinclient::StdinLines commands([&](const QString& line) {
    const QStringList words = line.trimmed().split(QLatin1Char(' '));
    if (words.value(0) == QLatin1String("switch")) switchTimes(words.value(1).toInt());
    if (words.value(0) == QLatin1String("range")) choose(words.value(1) == QLatin1String("week") ? UsageRange::week : UsageRange::all);
    if (words.value(0) == QLatin1String("report")) report();
    if (words.value(0) == QLatin1String("row")) reportRow(words.value(1).toInt());
  });
  say(QStringLiteral("shown"));
  return app.exec();
}
