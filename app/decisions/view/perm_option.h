// One answer of a permission request as the decision prompt shows it: its number (pressed as the
// digit key), decision, texts and tint. `permOptions` is built once per run from the permission
// menu, so its texts are those of the interface language at that moment.
#pragma once

#include <QList>
#include <QString>

#include "decisions/decision.h"
#include "kit/theme.h"

struct PermOption {
  int number = 0;
  Decision decision = Decision::allow;
  QString title;
  QString subtitle;
  Theme::DynamicColor tint;
};

const QList<PermOption>& permOptions();
// allow, allowAlways and deny have their own colours; anything else is the cancel colour.
Theme::DynamicColor tintFor(Decision decision);
