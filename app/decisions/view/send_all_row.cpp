#include "decisions/view/send_all_row.h"

#include "kit/localization_manager.h"

ThumbsRow::Look SendAllRow::lookFor(int count, double progress, bool hookConnected) {
  Look look;
  look.label = localizedFormat(QStringLiteral("Send Answers"), {QString::number(count)});
  look.labelSize = 16;
  look.hint = localized(QStringLiteral("Enter Key Hint"));
  look.outline = Theme::Colors::allow;
  look.outlineWidth = 1.5;
  look.opacity = hookConnected ? 1 : 0.5;
  look.progress = progress;
  return look;
}
