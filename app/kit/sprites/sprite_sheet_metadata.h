// The JSON file beside a sprite sheet: frame cell size, frame count, grid, rate and looping.
// Frame i sits in column i mod columns and row i div columns, row 0 at the top.
#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

struct SpriteSheetMetadata {
  int frameWidth = 0;
  int frameHeight = 0;
  int frames = 0;
  int columns = 0;
  int rows = 0;
  double fps = 0;
  bool loop = false;

  // All seven keys are required (integers where integers are meant); extra keys are ignored.
  // A failure is the decoding error's description.
  static std::variant<SpriteSheetMetadata, QString> decode(const QByteArray& json);
  // Every count and size positive, and the grid holds every frame.
  bool isCoherent() const;
};
