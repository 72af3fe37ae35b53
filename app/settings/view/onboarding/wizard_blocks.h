// The building blocks of the first-run wizard's steps: the accent eyebrow line, the serif step
// title, the lede paragraph, the surface card that holds a step's rows, and the tip cell of an
// emoji beside a title and a detail. Every text is plain text. Main thread.
#pragma once

#include <QString>

#include "settings/onboarding/tutorial_tips.h"

class QLabel;
class QVBoxLayout;
class QWidget;

namespace WizardBlocks {

QLabel* eyebrow(const QString& text, QWidget* parent);
QLabel* title(const QString& text, QWidget* parent);
QLabel* lede(const QString& text, QWidget* parent);
// A card whose column (spacing 12) the caller fills; `column` receives it.
QWidget* card(QWidget* parent, QVBoxLayout** column);
// The emoji in a 26-point frame beside the looked-up title and detail.
QWidget* tipCell(const TutorialTips::Tip& tip, QWidget* parent);

}  // namespace WizardBlocks
