// A decoded sprite sheet: its frames as ready-to-draw premultiplied 32-bit bitmaps, all of one
// size, with the sheet's rate, looping and cell aspect ratio.
#pragma once

#include <QImage>
#include <vector>

#include "kit/sprites/sprite_animation_id.h"

struct SpriteSheetAsset {
  SpriteAnimationID id = SpriteAnimationID::idle;
  std::vector<QImage> frames;
  double fps = 0;
  bool loops = false;
  double aspectRatio = 1;  // frameWidth / frameHeight of the metadata
};
