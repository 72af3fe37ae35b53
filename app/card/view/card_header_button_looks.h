// The looks of the card header's icon buttons (kit IconButton), in the colours of the card's chrome.
#pragma once

#include <QColor>

#include "kit/widgets/icon_button_look.h"

// The window-control and rename buttons: a symbol at 10 points in a 23-point square, in the
// chrome's tertiary tone, its primary tone on the chrome's hover fill (radius 6) while hovered; a
// destructive one turns to the deny colour (on deny at 0.14) only while hovered. Pointing hand.
IconButtonLook cardHeaderButtonLook(bool destructive);
// A flat symbol at `symbolSize` in a colour of its own, in a square 4 points wider (the favourite
// star). Pointing hand.
IconButtonLook cardStarButtonLook(qreal symbolSize, const QColor& color);
