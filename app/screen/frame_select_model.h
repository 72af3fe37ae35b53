// The observable state of frame select: the phase, the framed rectangle (in the overlay's own
// points, origin at the top-left of the screen it covers), the caption, the hold shown on an
// option row and the overlay's hint. Every setter notifies (`changed`) only on a real change.
// Main thread only.
#pragma once

#include <QObject>
#include <QRectF>
#include <QString>
#include <optional>

#include "screen/response_source.h"

enum class FrameSelectPhase { framing, confirmed, transcribing };

class FrameSelectModel : public QObject {
  Q_OBJECT
 public:
  explicit FrameSelectModel(QObject* parent = nullptr);

  bool active() const { return active_; }
  void setActive(bool value) { assign(active_, value); }
  bool talk() const { return talk_; }
  void setTalk(bool value) { assign(talk_, value); }
  FrameSelectPhase phase() const { return phase_; }
  void setPhase(FrameSelectPhase value) { assign(phase_, value); }
  ResponseSource destination() const { return destination_; }
  void setDestination(ResponseSource value) { assign(destination_, value); }
  const std::optional<QRectF>& rect() const { return rect_; }
  void setRect(const std::optional<QRectF>& value) { assign(rect_, value); }
  const std::optional<QString>& grabbedText() const { return grabbedText_; }
  void setGrabbedText(const std::optional<QString>& value) { assign(grabbedText_, value); }
  bool framing() const { return framing_; }
  void setFraming(bool value) { assign(framing_, value); }
  const QString& caption() const { return caption_; }
  void setCaption(const QString& value);
  bool typing() const { return typing_; }
  void setTyping(bool value) { assign(typing_, value); }
  bool listening() const { return listening_; }
  void setListening(bool value) { assign(listening_, value); }
  double holdProgress() const { return holdProgress_; }
  void setHoldProgress(double value) { assign(holdProgress_, value); }
  const QString& holdLabel() const { return holdLabel_; }
  void setHoldLabel(const QString& value) { assign(holdLabel_, value); }
  int holdingOption() const { return holdingOption_; }
  void setHoldingOption(int value) { assign(holdingOption_, value); }
  const QString& hint() const { return hint_; }
  void setHint(const QString& value) { assign(hint_, value); }

 Q_SIGNALS:
  void changed();
  // The caption alone changed (typing or dictation).
  void captionChanged(const QString& caption);

 private:
  template <typename T>
  void assign(T& member, const T& value) {
    if (member == value) return;
    member = value;
    Q_EMIT changed();
  }

  bool active_ = false;
  bool talk_ = false;
  FrameSelectPhase phase_ = FrameSelectPhase::framing;
  ResponseSource destination_ = ResponseSource::talk;
  std::optional<QRectF> rect_;
  std::optional<QString> grabbedText_;
  bool framing_ = false;
  QString caption_;
  bool typing_ = false;
  bool listening_ = false;
  double holdProgress_ = 0;
  QString holdLabel_;
  int holdingOption_ = 0;
  QString hint_;
};
