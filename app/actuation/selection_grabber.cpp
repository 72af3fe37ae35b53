#include "actuation/selection_grabber.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "actuation/actuation.h"
#include "platform/input/actuation_layer.h"
#include "kit/answer_later.h"
#include "kit/debug_log.h"

namespace {

bool gGrabRunning = false;

// One grab's answer, given once: by the layer's reply or by the deadline, whichever comes first.
struct PendingGrab {
  std::function<void(SelectionGrabber::Result)> done;
  bool answered = false;

  void answer(SelectionGrabber::Result result) {
    if (answered) return;
    answered = true;
    gGrabRunning = false;
    done(std::move(result));
  }
};

}  // namespace

namespace SelectionGrabber {

void grab(std::function<void(Result)> done) {
  ActuationLayer* layer = Actuation::layer();
  if (!layer || !layer->inputTrusted()) return answerLater(std::move(done), Result(Failure::notTrusted));
  if (gGrabRunning) return answerLater(std::move(done), Result(Failure::nothingCopied));
  gGrabRunning = true;
  auto pending = std::make_shared<PendingGrab>();
  pending->done = std::move(done);
  QTimer::singleShot(deadlineMs, QCoreApplication::instance(),
                     [pending] { pending->answer(Failure::nothingCopied); });
  layer->readPrimarySelection([pending](SelectionText text) {
    const QString trimmed = text ? text->trimmed() : QString();
    if (trimmed.isEmpty()) {
      // Told apart from a grab that timed out: the selection was there but blank.
      if (!pending->answered) DebugLog::event(QStringLiteral("selection_blank"));
      return pending->answer(Failure::nothingCopied);
    }
    if (!pending->answered)
      DebugLog::event(QStringLiteral("selection_grabbed"), {{QStringLiteral("chars"), QString::number(trimmed.size())}});
    pending->answer(trimmed);
  });
}

}  // namespace SelectionGrabber
