#include "decisions/view/confirm_row.h"

#include "decisions/view/question_card_model.h"

ThumbsRow::Look ConfirmRow::lookFor(int count, double progress) {
  Look look;
  look.label = QuestionCardModel::confirmLabel(count);
  look.labelSize = 15;
  look.outline = count > 0 ? Theme::Colors::allow : Theme::Colors::hairline;
  look.outlineWidth = count > 0 ? 1.5 : 1;
  look.opacity = count > 0 ? 1 : 0.6;
  look.progress = progress;
  return look;
}
