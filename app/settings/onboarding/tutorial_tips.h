// The fixed tables of the gesture and voice reference: the tutorial window's sections in display
// order and the wizard's cheat sheet. They hold localisation keys (a view looks them up when it is
// built); the symbols and the spoken commands are literal and the same in every language. Any
// thread (the tables are constants).
#pragma once

#include <QList>
#include <QString>

namespace TutorialTips {

// One card: an emoji, a title key, a detail key.
struct Tip {
  QString symbol;
  QString titleKey;
  QString detailKey;
};

// A spoken command, shown verbatim, with its detail key.
struct Command {
  QString command;
  QString detailKey;
};

struct Section {
  QString titleKey;
  QList<Tip> tips;
};

// Answer, Dictate and Navigate, Cursor by Gesture, Magnifier.
const QList<Section>& gestureSections();
const QList<Command>& voiceCommands();
// The voice tab's "Wave" section.
const Section& voiceWaves();
// The wizard's six gesture cells, filled row by row in two columns, and its voice tip.
const QList<Tip>& wizardGestures();
const Tip& wizardVoice();

}  // namespace TutorialTips
