// The content of the menu-bar menu: whether the camera and the wake word are live, how many
// decisions wait, whether the hook server failed, the quick switches of the gesture, decision-panel
// and voice features, the appearance choice, the update check and Quit. It owns no state: every
// value is read from the composition root, its stores and the features' settings objects it hands
// out, every switch writes one of those settings, and the view refreshes whenever one changes.
#pragma once

#include <QHash>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "kit/widgets/click_press.h"

class AppContainer;
class MenuSection;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class WakeWordListener;

class MenuContentView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int width = 440;

  // `dismiss` closes the window that hosts the view (may be empty).
  MenuContentView(AppContainer* container, std::function<void()> dismiss, QWidget* parent = nullptr);

  // "No Pending Decisions", or the one/many format filled with n in the locale's digits.
  static QString pendingSummary(qsizetype count, const QLocale& locale);
  // The hook server's status is shown only when it is an error ("erro...", case-sensitive).
  static bool showsHookStatus(const QString& serverStatus);
  // Every %@ of `format` replaced with `value` (no printf-style formatting).
  static QString replacingPlaceholder(const QString& format, const QString& value);
  // The voice line: what the listener heard last, else a line for its state.
  static QString voiceLine(const WakeWordListener& listener, bool wakeWordEnabled);

  // Re-reads every value shown; runs by itself on every change it observes.
  void refresh();

  // The shown texts and controls, for the diagnostics line and tests.
  QLabel* pendingLabel() const { return pendingLabel_; }
  QLabel* hookStatusLabel() const { return hookStatus_; }
  QLabel* voiceHeardLabel() const { return heard_; }
  QWidget* updateHeldRow() const { return updateHeldRow_; }
  const QList<MenuSection*>& sections() const { return sections_; }
  // Window-relative centres of the interactive controls, by object name.
  QHash<QString, QPoint> controlCentres() const;
  // Where a button takes clicks, in its own coordinates.
  static QRect clickArea(const QAbstractButton* button);

 Q_SIGNALS:
  void pendingSummaryChanged(const QString& text);

 protected:
  // A click on the pending row brings the prompt back with the front decision.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Each opening of the menu polls the usage providers once.
  void showEvent(QShowEvent* event) override;

 private:
  void buildHeader();
  void buildAppearanceRow();
  MenuSection* buildCameraSection();
  MenuSection* buildDecisionSection();
  MenuSection* buildVoiceSection();
  MenuSection* buildUsageSection();
  void buildPendingAndStatus();
  void buildBottomRow();
  void retranslate();
  void refreshOnSettingsChanges();
  void applyThemePalette();
  void paintSegments(QButtonGroup* group);
  void refreshCamera();
  void refreshVoice();
  void refreshPending();
  QCheckBox* addCheckBox(QWidget* parent, const QString& key, const QString& name, std::function<void(bool)> onToggle);
  QButtonGroup* addSegments(QWidget* parent, const QStringList& keys, const QString& name,
                            std::function<void(int)> onChoose);

  QPointer<AppContainer> container_;
  std::function<void()> dismiss_;
  bool refreshing_ = false;
  QString lastSummary_;

  QHash<QWidget*, QString> keyed_;  // widgets whose text is a plain key
  QList<MenuSection*> sections_;
  QList<QLabel*> secondaryCaptions_;  // drawn in the secondary text colour
  QLabel* title_ = nullptr;
  QButtonGroup* appearance_ = nullptr;
  QLabel* cameraStatus_ = nullptr;
  QLabel* confidenceLabel_ = nullptr;
  QProgressBar* holdProgress_ = nullptr;
  QLabel* heldGesture_ = nullptr;
  QLabel* gestureStatus_ = nullptr;
  QLabel* cameraError_ = nullptr;
  QPushButton* openCameraSettings_ = nullptr;
  QPushButton* cameraButton_ = nullptr;
  bool cameraStartAsked_ = false;  // Start Camera pressed; its outcome not seen yet
  QCheckBox* visualHUD_ = nullptr;
  QCheckBox* hideHUDOnShare_ = nullptr;
  QCheckBox* gestureShortcuts_ = nullptr;
  QButtonGroup* wheelStyle_ = nullptr;
  QComboBox* loupe_ = nullptr;
  QCheckBox* showWhenPending_ = nullptr;
  QCheckBox* speakOptions_ = nullptr;
  QCheckBox* listen_ = nullptr;
  QComboBox* voiceLanguage_ = nullptr;
  QLabel* heard_ = nullptr;
  // The waveform beside the voice line: lit while the listener listens or is armed.
  QWidget* waveLit_ = nullptr;
  QWidget* waveDim_ = nullptr;
  QWidget* updateHeldRow_ = nullptr;
  QLabel* updateHeldText_ = nullptr;
  QLabel* pendingLabel_ = nullptr;
  ClickPress pendingClick_;
  QLabel* hookStatus_ = nullptr;
};
