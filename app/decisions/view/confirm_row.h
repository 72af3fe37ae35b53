// The row under a multi-select question's options that records the ticked options: its label
// says how many are ticked; with none it is dimmed and only hairline-outlined.
#pragma once

#include "decisions/view/thumbs_row.h"

class ConfirmRow : public ThumbsRow {
  Q_OBJECT
 public:
  using ThumbsRow::ThumbsRow;

  static Look lookFor(int count, double progress);
  void setContent(int count, double progress) { setLook(lookFor(count, progress)); }
};
