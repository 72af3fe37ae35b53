// The gesture HUD's settings: whether it shows while the camera runs (in memory only, on at every
// launch) and whether it hides while the screen is shared ("hideHUDOnScreenShare"). Read once from
// QSettings when made; each setter signals only on a real change, the stored one also writes its
// key. Main thread.
#pragma once

#include <QObject>

class HUDSettings : public QObject {
  Q_OBJECT
 public:
  static inline const QString kHideHUDOnScreenShare = QStringLiteral("hideHUDOnScreenShare");

  explicit HUDSettings(QObject* parent = nullptr);

  bool showHUD() const { return showHUD_; }
  void setShowHUD(bool value);
  bool hideHUDOnScreenShare() const { return hideHUDOnScreenShare_; }
  void setHideHUDOnScreenShare(bool value);

 Q_SIGNALS:
  void showHUDChanged(bool value);
  void hideHUDOnScreenShareChanged(bool value);

 private:
  bool showHUD_ = true;
  bool hideHUDOnScreenShare_;
};
