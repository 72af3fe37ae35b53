#include "navigation/view/navigator_resize_handles.h"

#include "kit/navigator_hint_center.h"

namespace NavigatorResizeHandles {

ResizeHandle* paneBand(std::function<double()> height, std::function<void(double)> setHeight, double maxHeight,
                       ResizeHandle::Grows grows, QWidget* parent) {
  ResizeHandle::Options options;
  options.axis = Qt::Vertical;
  options.grows = grows;
  options.thickness = 7;
  options.minimum = kPaneMinimum;
  options.maximum = [maxHeight] { return maxHeight; };
  options.mark = ResizeHandle::Mark::middleLine;
  options.lightsUp = true;
  options.start = std::move(height);
  options.onDragStarted = [] { NavigatorHintCenter::shared().hideNow(); };
  options.onLive = setHeight;
  options.onCommit = std::move(setHeight);
  return new ResizeHandle(std::move(options), parent);
}

ResizeHandle* columnEdge(std::function<double()> width, std::function<void(double)> setWidth, double minWidth,
                         std::function<double()> maxWidth, ResizeHandle::Grows grows, QWidget* parent) {
  ResizeHandle::Options options;
  options.axis = Qt::Horizontal;
  options.grows = grows;
  options.thickness = 10;
  options.minimum = minWidth;
  options.maximum = std::move(maxWidth);
  // The hairline lies on the column's outer edge: the strip's right side for a column on the
  // left, its left side for a column on the right.
  options.mark = grows == ResizeHandle::Grows::downOrRight ? ResizeHandle::Mark::trailingLine
                                                            : ResizeHandle::Mark::leadingLine;
  options.grabsMouse = true;
  options.start = std::move(width);
  options.onLive = setWidth;
  options.onCommit = std::move(setWidth);
  return new ResizeHandle(std::move(options), parent);
}

}  // namespace NavigatorResizeHandles
