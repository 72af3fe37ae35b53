#include "shell/actions/float_input.h"

#include <QPointer>

#include "bridge/channel_client.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "shell/actions/captured_region_log.h"

FloatInput::FloatInput(Seams seams, QObject* parent) : QObject(parent), seams_(std::move(seams)) {
  if (!seams_.inject)
    seams_.inject = [](const QString& text, const AgentTarget& target, bool confirm, bool enter) {
      return ChannelClient::injectKeys(text, target, confirm, enter);
    };
}

bool FloatInput::floats() const { return seams_.floatedCard && seams_.floatedCard().has_value(); }

void FloatInput::focus() {
  if (seams_.focusFloat) seams_.focusFloat();
}

void FloatInput::type(const QString& text) {
  const std::optional<QUuid> card = seams_.floatedCard ? seams_.floatedCard() : std::nullopt;
  if (!card || !seams_.target) return;
  const std::optional<AgentTarget> target = seams_.target(*card);
  if (!target) return;
  focus();
  if (!seams_.inject(text, *target, false, false))
    Toaster::shared().show(localized(QStringLiteral("Channel Unavailable")), Toaster::Style::error);
}

void FloatInput::readRegion(const QRectF& rect) {
  if (!seams_.capture || !seams_.recognize) return;
  const QSet<quint64> keep = seams_.keptWindows ? seams_.keptWindows() : QSet<quint64>{};
  const QPointer<FloatInput> self(this);
  seams_.capture(rect, keep, [self, rect](std::optional<QImage> image) {
    if (!self) return;
    if (!image) {
      Toaster::shared().show(localized(QStringLiteral("Screen Capture Failed")), Toaster::Style::error);
      return;
    }
    CapturedRegionLog::log(rect, *image);
    self->seams_.recognize(*image, [self](const QString& text) {
      if (self) self->typeRecognized(text);
    }, self);
  });
}

void FloatInput::typeRecognized(const QString& text) {
  const QString trimmed = text.trimmed();
  // Nothing legible: the user types instead.
  if (trimmed.isEmpty()) return focus();
  type(trimmed);
}
