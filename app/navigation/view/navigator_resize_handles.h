// The workbench's two kinds of resize handle, as its columns and the navigator's panes make them.
// A pane band: a 7-point strip between two navigator panes whose middle hairline is accent while
// the pointer is on it or a drag runs, setting the pane's height within 106 points and a maximum;
// its first step closes any hint. A column edge: a 10-point strip over a side column's edge with
// a hairline on the column's outer side, setting the column's width; it holds the mouse through a
// drag. Both hand every step's size and the last one to the same setter. Main thread only.
#pragma once

#include <functional>

#include "kit/widgets/resize_handle.h"

namespace NavigatorResizeHandles {

constexpr double kPaneMinimum = 106;

// `grows`: downOrRight for a pane above the band, upOrLeft for one below it.
ResizeHandle* paneBand(std::function<double()> height, std::function<void(double)> setHeight, double maxHeight,
                       ResizeHandle::Grows grows, QWidget* parent = nullptr);
// `grows`: downOrRight for a column left of the edge, upOrLeft for one right of it. The maximum is
// asked at every step (it may follow the screen).
ResizeHandle* columnEdge(std::function<double()> width, std::function<void(double)> setWidth, double minWidth,
                         std::function<double()> maxWidth, ResizeHandle::Grows grows, QWidget* parent = nullptr);

}  // namespace NavigatorResizeHandles
