// The overlay that draws the hint center's bubble next to the pointer, kept inside the layer. It
// is a raised child of its host that fills it and lets every pointer event through, so the bubble
// never blocks or hovers anything; it is hidden while no bubble shows. Placement is in top-left window coordinates: the bubble starts
// at the pointer and sits 14 points above it, or below it when there is no room above, always
// 8 points inside the layer's edges. Titles and texts are plain text (they carry session and
// folder names).
#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

#include "kit/navigator_hint_center.h"

class QVariantAnimation;

class NavigatorHintLayer : public QWidget {
  Q_OBJECT
 public:
  static constexpr qreal maxBubbleWidth = 260;
  static constexpr qreal assumedHeight = 34;

  explicit NavigatorHintLayer(QWidget* host);

  // The bubble's left and top edges for a pointer at `local` (layer coordinates) in a layer of
  // `layer` size; a measured size of zero stands for 260 by 34.
  static qreal xFor(qreal localX, qreal layerWidth, qreal bubbleWidth);
  static qreal yFor(qreal localY, qreal layerHeight, qreal bubbleHeight);
  static QPointF placement(const QPointF& local, const QSizeF& layer, const QSizeF& measured);
  // The size a bubble of this payload takes: at most 260 wide, the text wrapped within it.
  static QSizeF bubbleSize(const NavigatorHintCenter::Payload& payload);

  // Where the bubble is drawn now; empty while none is shown.
  QRectF bubbleRect() const;
  QSizeF measuredSize() const { return size_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();
  void payloadChanged();
  void fadeTo(qreal opacity);

  QPointer<NavigatorHintCenter> center_;
  std::optional<NavigatorHintCenter::Payload> shown_;  // kept while fading out
  QSizeF size_;
  qreal opacity_ = 0;
  QVariantAnimation* fade_;
};
