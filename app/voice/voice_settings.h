// The voice settings: spoken replies ("speechEnabled"), listening for the wake word
// ("wakeWordEnabled") and the dictation language ("sttLanguageCode", empty for the user's
// locale). Read once from QSettings when made; each setter writes its key and signals only on a
// real change. Silencing the speaker, reconciling the listener and reloading its model are wired
// by the owner to the signals. Main thread.
#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

class VoiceSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kSpeechEnabled = QStringLiteral("speechEnabled");
  static inline const QString kWakeWordEnabled = QStringLiteral("wakeWordEnabled");
  static inline const QString kSttLanguageCode = QStringLiteral("sttLanguageCode");

  explicit VoiceSettings(QObject* parent = nullptr);

  bool speechEnabled() const { return speechEnabled_; }
  void setSpeechEnabled(bool value);
  bool wakeWordEnabled() const { return wakeWordEnabled_; }
  void setWakeWordEnabled(bool value);
  QString sttLanguageCode() const { return sttLanguageCode_; }
  void setSttLanguageCode(const QString& value);
  // The speech locale (the stored code, else the user's locale) and its language code ("pt" when
  // it has none), which the spoken replies and the closed commands follow.
  QLocale sttLocale() const;
  QString spokenLanguageCode() const;

 Q_SIGNALS:
  void speechEnabledChanged(bool value);
  void wakeWordEnabledChanged(bool value);
  void sttLanguageCodeChanged(const QString& value);

 private:
  bool speechEnabled_;
  bool wakeWordEnabled_;
  QString sttLanguageCode_;
};
