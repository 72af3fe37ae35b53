// The interface's own settings: the language of its texts ("uiLanguage") and its appearance
// ("appearanceMode"). Read once from QSettings when made; each setter writes its key and signals
// only when the value really changed. What a change does (texts switched, colours re-resolved) is
// wired by the owner to the signals. Main thread.
#pragma once

#include <QObject>

#include "kit/appearance_mode.h"
#include "kit/ui_language.h"

class InterfaceSettings : public QObject {
  Q_OBJECT
 public:
  explicit InterfaceSettings(QObject* parent = nullptr);

  // "pt" is Portuguese; anything else, and nothing stored, is English.
  UILanguage uiLanguage() const { return uiLanguage_; }
  void setUiLanguage(UILanguage value);
  // An unknown stored word reads as the system appearance.
  AppearanceMode appearanceMode() const { return appearanceMode_; }
  void setAppearanceMode(AppearanceMode value);

 Q_SIGNALS:
  void uiLanguageChanged(UILanguage value);
  void appearanceModeChanged(AppearanceMode value);

 private:
  UILanguage uiLanguage_;
  AppearanceMode appearanceMode_;
};
