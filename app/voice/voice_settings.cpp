#include "voice/voice_settings.h"

#include <QSettings>

#include "kit/settings_values.h"
#include "voice/speech_locale.h"

VoiceSettings::VoiceSettings(QObject* parent) : QObject(parent) {
  const QSettings settings;
  speechEnabled_ = SettingsValues::readBool(settings, kSpeechEnabled, true);
  wakeWordEnabled_ = SettingsValues::readBool(settings, kWakeWordEnabled, false);
  sttLanguageCode_ = SettingsValues::readString(settings, kSttLanguageCode);
}

void VoiceSettings::setSpeechEnabled(bool value) {
  if (value == speechEnabled_) return;
  speechEnabled_ = value;
  QSettings().setValue(kSpeechEnabled, value);
  Q_EMIT speechEnabledChanged(value);
}

void VoiceSettings::setWakeWordEnabled(bool value) {
  if (value == wakeWordEnabled_) return;
  wakeWordEnabled_ = value;
  QSettings().setValue(kWakeWordEnabled, value);
  Q_EMIT wakeWordEnabledChanged(value);
}

void VoiceSettings::setSttLanguageCode(const QString& value) {
  if (value == sttLanguageCode_) return;
  sttLanguageCode_ = value;
  QSettings().setValue(kSttLanguageCode, value);
  Q_EMIT sttLanguageCodeChanged(value);
}

QLocale VoiceSettings::sttLocale() const { return SpeechLocale::fromCode(sttLanguageCode_); }

QString VoiceSettings::spokenLanguageCode() const { return SpeechLocale::spokenCode(sttLocale()); }
