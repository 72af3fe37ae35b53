#include "settings/onboarding/tutorial_tips.h"

namespace TutorialTips {

namespace {

QString tipEmoji(char32_t codePoint) { return QString::fromUcs4(&codePoint, 1); }

}  // namespace

const QList<Section>& gestureSections() {
  static const QList<Section> sections{
      {QStringLiteral("Answer"),
       {{tipEmoji(0x1F44D), QStringLiteral("Thumb Up"), QStringLiteral("Yes")},
        {tipEmoji(0x1F44E), QStringLiteral("Thumb Down"), QStringLiteral("No")},
        {tipEmoji(0x270B), QStringLiteral("1 to 5 Fingers"), QStringLiteral("Choose option N")},
        {tipEmoji(0x23F1), QStringLiteral("Hold ~2s"), QStringLiteral("Confirm gesture")}}},
      {QStringLiteral("Dictate and Navigate"),
       {{tipEmoji(0x1F919), QStringLiteral("Shaka"), QStringLiteral("Hold to dictate voice command")},
        {tipEmoji(0x1F446), QStringLiteral("Swipe Left"), QStringLiteral("Switch apps")},
        {tipEmoji(0x1F44C), QStringLiteral("OK"), QStringLiteral("Open and navigate wheel")},
        {tipEmoji(0x2B55), QStringLiteral("Circle"), QStringLiteral("Confirm wheel option")},
        {tipEmoji(0x1F44B), QStringLiteral("Wave"), QStringLiteral("Close wheel and cancel")}}},
      {QStringLiteral("Cursor by Gesture"),
       {{tipEmoji(0x1F44C), QStringLiteral("OK Move"), QStringLiteral("Move cursor")},
        {tipEmoji(0x2B55), QStringLiteral("Circle Click"), QStringLiteral("Click where cursor is")},
        {tipEmoji(0x1F44B), QStringLiteral("Wave"), QStringLiteral("Exit cursor mode")}}},
      {QStringLiteral("Magnifier"),
       {{tipEmoji(0x270A), QStringLiteral("Fist Magnifier"), QStringLiteral("Magnifier explanation")}}},
  };
  return sections;
}

const QList<Command>& voiceCommands() {
  static const QList<Command> commands{
      {QStringLiteral("ambrel code parar gestos"), QStringLiteral("Turn off camera")},
      {QStringLiteral("ambrel coding iniciar gestos"), QStringLiteral("Turn on camera")},
      {QStringLiteral("ambrel claude ..."), QStringLiteral("Send to Claude")},
  };
  return commands;
}

const Section& voiceWaves() {
  static const Section waves{
      QStringLiteral("Wave"),
      {{tipEmoji(0x1F44B), QStringLiteral("Wave cancels voice"), QStringLiteral("Wave cancels explanation")},
       {tipEmoji(0x1F44B), QStringLiteral("Wave turns off camera"), QStringLiteral("Wave camera off explanation")}}};
  return waves;
}

const QList<Tip>& wizardGestures() {
  static const QList<Tip> tips{
      {tipEmoji(0x1F44C), QStringLiteral("Wizard G1"), QStringLiteral("Wizard G1D")},
      {tipEmoji(0x2B55), QStringLiteral("Wizard G2"), QStringLiteral("Wizard G2D")},
      {tipEmoji(0x1F44D), QStringLiteral("Wizard G3"), QStringLiteral("Wizard G3D")},
      {tipEmoji(0x270B), QStringLiteral("Wizard G4"), QStringLiteral("Wizard G4D")},
      {tipEmoji(0x1F919), QStringLiteral("Wizard G5"), QStringLiteral("Wizard G5D")},
      {tipEmoji(0x1F44B), QStringLiteral("Wizard G6"), QStringLiteral("Wizard G6D")},
  };
  return tips;
}

const Tip& wizardVoice() {
  static const Tip tip{tipEmoji(0x1F5E3), QStringLiteral("Wizard Voice"), QStringLiteral("Wizard Voice Detail")};
  return tip;
}

}  // namespace TutorialTips
