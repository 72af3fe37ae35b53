// The last row of the review: sends every answer at once; it names how many and hints at Return.
#pragma once

#include "decisions/view/thumbs_row.h"

class SendAllRow : public ThumbsRow {
  Q_OBJECT
 public:
  using ThumbsRow::ThumbsRow;

  static Look lookFor(int count, double progress, bool hookConnected);
  void setContent(int count, double progress, bool hookConnected) {
    setLook(lookFor(count, progress, hookConnected));
  }
};
