#include "screen/frame_select_model.h"

#include "kit/localization_manager.h"

FrameSelectModel::FrameSelectModel(QObject* parent)
    : QObject(parent), hint_(localized(QStringLiteral("Both Hands Frame"))) {}

void FrameSelectModel::setCaption(const QString& value) {
  if (caption_ == value) return;
  caption_ = value;
  Q_EMIT captionChanged(value);
  Q_EMIT changed();
}
