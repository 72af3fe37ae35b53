// The three cards of the menu-bar menu: camera and gestures, the decision panel, voice.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include "interaction/runtime_wiring.h"
#include "gestures/camera_permission.h"
#include "gestures/camera_status_text.h"
#include "decisions/gesture_controller.h"
#include "gestures/gesture_hold_tracker.h"
#include "gestures/hand_engine.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "fleet/view/fleet_menu_rows.h"
#include "shell/view/menu_content_view.h"
#include "shell/view/menu_section.h"
#include "decisions/app_state.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "shell/app_container.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "shell/updater_controller.h"
#include "usage/view/usage_menu_list.h"
#include "voice/wake_word_listener.h"

namespace {

QWidget* hRow(QWidget* parent, int spacing = 8) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return row;
}

const QStringList& voiceLanguageCodes() {
  static const QStringList codes{QString(), QStringLiteral("pt-BR"), QStringLiteral("en-US"),
                                 QStringLiteral("es-ES"), QStringLiteral("fr-FR"), QStringLiteral("de-DE")};
  return codes;
}

}  // namespace

MenuSection* MenuContentView::buildCameraSection() {
  auto* section = new MenuSection(QStringLiteral("Camera and Gestures"), this);
  QVBoxLayout* rows = section->rows();

  QWidget* statusRow = hRow(section);
  cameraStatus_ = PlainLabel::create(statusRow);
  cameraStatus_->setObjectName(QStringLiteral("cameraStatus"));
  cameraStatus_->setFont(DisplayFonts::system(13, QFont::Medium));
  statusRow->layout()->addWidget(cameraStatus_);
  static_cast<QHBoxLayout*>(statusRow->layout())->addStretch(1);
  confidenceLabel_ = PlainLabel::create(statusRow);
  confidenceLabel_->setObjectName(QStringLiteral("cameraConfidence"));
  confidenceLabel_->setFont(DisplayFonts::system(17));
  statusRow->layout()->addWidget(confidenceLabel_);
  rows->addWidget(statusRow);

  holdProgress_ = new QProgressBar(section);
  holdProgress_->setRange(0, 1000);
  holdProgress_->setTextVisible(false);
  holdProgress_->setFixedHeight(4);
  rows->addWidget(holdProgress_);
  heldGesture_ = PlainLabel::create(section);
  heldGesture_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption2));
  rows->addWidget(heldGesture_);
  gestureStatus_ = PlainLabel::create(section);
  gestureStatus_->setWordWrap(true);
  rows->addWidget(gestureStatus_);
  cameraError_ = PlainLabel::create(section);
  cameraError_->setObjectName(QStringLiteral("cameraError"));
  cameraError_->setWordWrap(true);
  cameraError_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption2));
  rows->addWidget(cameraError_);
  openCameraSettings_ = new QPushButton(section);
  openCameraSettings_->setObjectName(QStringLiteral("openCameraSettings"));
  keyed_.insert(openCameraSettings_, QStringLiteral("Open Settings → Privacy → Camera"));
  connect(openCameraSettings_, &QPushButton::clicked, this, [] { CameraPermission::openPrivacySettings(); });
  rows->addWidget(openCameraSettings_);

  QWidget* controls = hRow(section);
  cameraButton_ = new QPushButton(controls);
  cameraButton_->setObjectName(QStringLiteral("cameraButton"));
  connect(cameraButton_, &QPushButton::clicked, this, [this] {
    if (!container_) return;
    cameraStartAsked_ = !container_->handEngine()->isRunning();
    container_->toggleCamera();
  });
  controls->layout()->addWidget(cameraButton_);
  visualHUD_ = addCheckBox(controls, QStringLiteral("Visual HUD"), QStringLiteral("visualHUD"),
                           [this](bool on) { container_->hudSettings().setShowHUD(on); });
  controls->layout()->addWidget(visualHUD_);
  static_cast<QHBoxLayout*>(controls->layout())->addStretch(1);
  rows->addWidget(controls);

  hideHUDOnShare_ = addCheckBox(section, QStringLiteral("Hide HUD on Screen Share"), QStringLiteral("hideHUDOnScreenShare"),
                                [this](bool on) { container_->hudSettings().setHideHUDOnScreenShare(on); });
  rows->addWidget(hideHUDOnShare_);
  gestureShortcuts_ = addCheckBox(section, QStringLiteral("Gesture Shortcuts"), QStringLiteral("gestureShortcuts"),
                                  [this](bool on) { container_->shortcutSettings().setShortcutsEnabled(on); });
  rows->addWidget(gestureShortcuts_);

  QWidget* wheelRow = hRow(section);
  auto* wheelCaption = PlainLabel::create(wheelRow);
  keyed_.insert(wheelCaption, QStringLiteral("Wheel Style"));
  secondaryCaptions_.append(wheelCaption);
  wheelRow->layout()->addWidget(wheelCaption);
  wheelStyle_ = addSegments(wheelRow, {QStringLiteral("Glass"), QStringLiteral("Solid")}, QStringLiteral("wheelStyle"),
                            [this](int id) { container_->radialSettings().setRadialStyleSolid(id == 1); });
  static_cast<QHBoxLayout*>(wheelRow->layout())->addStretch(1);
  rows->addWidget(wheelRow);

  QWidget* loupeRow = hRow(section);
  auto* loupeCaption = PlainLabel::create(loupeRow);
  keyed_.insert(loupeCaption, QStringLiteral("Loupe (✊ fist over panel)"));
  secondaryCaptions_.append(loupeCaption);
  loupeRow->layout()->addWidget(loupeCaption);
  static_cast<QHBoxLayout*>(loupeRow->layout())->addStretch(1);
  loupe_ = new QComboBox(loupeRow);
  loupe_->setObjectName(QStringLiteral("loupeStyle"));
  for (int i = 0; i < static_cast<int>(LoupeStyles::allCases.size()); ++i) loupe_->addItem(QString());
  connect(loupe_, &QComboBox::activated, this, [this](int index) {
    if (!refreshing_ && container_ && index >= 0) container_->loupeSettings().setLoupeStyle(LoupeStyles::allCases[static_cast<size_t>(index)]);
  });
  loupeRow->layout()->addWidget(loupe_);
  rows->addWidget(loupeRow);

  connect(container_->handEngine(), &HandEngine::changed, this, &MenuContentView::refresh);
  connect(container_->gestureController(), &GestureController::changed, this, &MenuContentView::refresh);
  return section;
}

MenuSection* MenuContentView::buildDecisionSection() {
  auto* section = new MenuSection(QStringLiteral("Decision Panel"), this);
  QVBoxLayout* rows = section->rows();
  showWhenPending_ = addCheckBox(section, QStringLiteral("Show when Pending"), QStringLiteral("showWhenPending"),
                                 [this](bool on) { container_->promptSettings().setShowPromptOverlay(on); });
  rows->addWidget(showWhenPending_);
  speakOptions_ = addCheckBox(section, QStringLiteral("Speak Options"), QStringLiteral("speakOptions"),
                              [this](bool on) { container_->voiceSettings().setSpeechEnabled(on); });
  rows->addWidget(speakOptions_);
  auto* recenter = new QPushButton(section);
  recenter->setObjectName(QStringLiteral("recenterPanel"));
  keyed_.insert(recenter, QStringLiteral("Recenter Panel"));
  connect(recenter, &QPushButton::clicked, this, [this] {
    if (!container_) return;
    QSettings().remove(RuntimeWiring::kPromptAnchor);
    container_->promptOverlayController()->relayout();
    container_->appState()->requestPrompt();  // also after the prompt was dismissed
  });
  auto* recenterRow = hRow(section);
  recenterRow->layout()->addWidget(recenter);
  static_cast<QHBoxLayout*>(recenterRow->layout())->addStretch(1);
  rows->addWidget(recenterRow);
  FleetMenuRows::add(section, rows, container_->cockpitOverlay()->store().persistence().prefs());
  return section;
}

MenuSection* MenuContentView::buildUsageSection() {
  auto* section = new MenuSection(QStringLiteral("Usage"), this);
  auto* list = new UsageMenuList(*container_->usage(), UsageMenuListStyle::menubar, section);
  list->setObjectName(QStringLiteral("usageMenuList"));
  section->rows()->addWidget(list);
  return section;
}

MenuSection* MenuContentView::buildVoiceSection() {
  auto* section = new MenuSection(QStringLiteral("Voice - Wake Word"), this);
  QVBoxLayout* rows = section->rows();
  listen_ = addCheckBox(section, QStringLiteral("Listen for Ambrel"), QStringLiteral("listenForAmbrel"),
                        [this](bool on) { container_->voiceSettings().setWakeWordEnabled(on); });
  rows->addWidget(listen_);

  QWidget* languageRow = hRow(section);
  auto* languageCaption = PlainLabel::create(languageRow);
  keyed_.insert(languageCaption, QStringLiteral("Voice Language"));
  languageRow->layout()->addWidget(languageCaption);
  voiceLanguage_ = new QComboBox(languageRow);
  voiceLanguage_->setObjectName(QStringLiteral("voiceLanguage"));
  for (qsizetype i = 0; i < voiceLanguageCodes().size(); ++i) voiceLanguage_->addItem(QString());
  connect(voiceLanguage_, &QComboBox::activated, this, [this](int index) {
    if (!refreshing_ && container_ && index >= 0) container_->voiceSettings().setSttLanguageCode(voiceLanguageCodes().value(index));
  });
  languageRow->layout()->addWidget(voiceLanguage_);
  static_cast<QHBoxLayout*>(languageRow->layout())->addStretch(1);
  rows->addWidget(languageRow);

  QWidget* heardRow = hRow(section, 4);
  waveLit_ = new SymbolView(QStringLiteral("waveform"), 11, Theme::Colors::allow, heardRow);
  waveDim_ = new SymbolView(QStringLiteral("waveform"), 11, Theme::Colors::textTertiary, heardRow);
  heardRow->layout()->addWidget(waveLit_);
  heardRow->layout()->addWidget(waveDim_);
  heard_ = PlainLabel::create(heardRow);
  heard_->setObjectName(QStringLiteral("voiceHeard"));
  heard_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption2));
  heardRow->layout()->addWidget(heard_);
  static_cast<QHBoxLayout*>(heardRow->layout())->addStretch(1);
  rows->addWidget(heardRow);

  updateHeldRow_ = hRow(section, 4);
  updateHeldRow_->setObjectName(QStringLiteral("updateHeldRow"));
  updateHeldText_ = PlainLabel::create(updateHeldRow_);
  updateHeldText_->setWordWrap(true);
  updateHeldText_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption2));
  updateHeldRow_->layout()->addWidget(updateHeldText_);
  static_cast<QHBoxLayout*>(updateHeldRow_->layout())->addStretch(1);
  auto* installNow = new QToolButton(updateHeldRow_);
  installNow->setObjectName(QStringLiteral("updateInstallNow"));
  installNow->setAutoRaise(true);
  keyed_.insert(installNow, QStringLiteral("Update Install Now"));
  connect(installNow, &QToolButton::clicked, this, [this] {
    if (container_) container_->updater()->installNow();
  });
  updateHeldRow_->layout()->addWidget(installNow);
  rows->addWidget(updateHeldRow_);
  return section;
}

void MenuContentView::refreshCamera() {
  HandEngine* engine = container_->handEngine();
  const bool running = engine->isRunning();
  // A camera that could not start says why on the camera line, and once in a toast for the
  // press that asked for it.
  const std::optional<QString>& failure = engine->errorMessage();
  const bool failed = !running && failure.has_value();
  cameraStatus_->setText(failed ? *failure : CameraStatusText::of(running));
  PlainLabel::setTextColor(cameraStatus_, running  ? Theme::Colors::allow()
                                          : failed ? Theme::Colors::deny()
                                                   : Theme::Colors::textSecondary());
  if (cameraStartAsked_ && (running || failed)) {
    cameraStartAsked_ = false;
    if (failed) Toaster::shared().show(*failure, Toaster::Style::error);
  }
  cameraButton_->setText(localized(running ? QStringLiteral("Stop Camera") : QStringLiteral("Start Camera")));
  const GestureHoldTracker& hold = container_->gestureController()->holdTracker();
  const bool holding = hold.holdProgress() > 0;
  holdProgress_->setVisible(holding);
  heldGesture_->setVisible(holding);
  if (holding) {
    holdProgress_->setValue(static_cast<int>(hold.holdProgress() * 1000));
    heldGesture_->setText(replacingPlaceholder(localized(QStringLiteral("Holding %@..."), QStringLiteral("Segurando %@...")),
                                               GestureKinds::rawValue(hold.holdingGesture())));
  }
  confidenceLabel_->setText(engine->lastConfidenceLabel());
  gestureStatus_->setText(container_->gestureController()->statusMessage());
  gestureStatus_->setVisible(!gestureStatus_->text().isEmpty());
  cameraError_->setVisible(engine->errorMessage().has_value());
  cameraError_->setText(engine->errorMessage().value_or(QString()));
  PlainLabel::setTextColor(cameraError_, Theme::Colors::deny());
  openCameraSettings_->setVisible(engine->showOpenSettings());
  visualHUD_->setChecked(container_->hudSettings().showHUD());
  hideHUDOnShare_->setChecked(container_->hudSettings().hideHUDOnScreenShare());
  gestureShortcuts_->setChecked(container_->shortcutSettings().shortcutsEnabled());
  wheelStyle_->button(container_->radialSettings().radialStyleSolid() ? 1 : 0)->setChecked(true);
  loupe_->setCurrentIndex(static_cast<int>(container_->loupeSettings().loupeStyle()));
}

QString MenuContentView::voiceLine(const WakeWordListener& listener, bool wakeWordEnabled) {
  if (!listener.lastHeard().isEmpty()) return listener.lastHeard();
  switch (listener.state()) {
    case WakeWordListener::State::listening:
      return localized(QStringLiteral("Waiting to speak..."));
    case WakeWordListener::State::armed:
      return localized(QStringLiteral("Listening... (speak)"));
    case WakeWordListener::State::micDenied:
      return localized(QStringLiteral("Mic denied - see Settings"));
    case WakeWordListener::State::speechDenied:
      return localized(QStringLiteral("Speech not authorized - see Settings"));
    case WakeWordListener::State::unavailable:
      switch (listener.unavailableReason()) {
        case WakeWordListener::Unavailable::noModel:
          return localized(QStringLiteral("Speech unavailable no model"));
        case WakeWordListener::Unavailable::noMicrophone:
          return localized(QStringLiteral("Speech unavailable no microphone"));
        case WakeWordListener::Unavailable::none:
          break;
      }
      return localized(QStringLiteral("Speech unavailable"));
    case WakeWordListener::State::off:
      break;
  }
  return localized(wakeWordEnabled ? QStringLiteral("Initializing...") : QStringLiteral("Enable \"Listen for ambrel ...\""));
}

void MenuContentView::refreshVoice() {
  listen_->setChecked(container_->voiceSettings().wakeWordEnabled());
  voiceLanguage_->setCurrentIndex(std::max<qsizetype>(0, voiceLanguageCodes().indexOf(container_->voiceSettings().sttLanguageCode())));
  const WakeWordListener* listener = container_->wakeWord();
  heard_->setText(voiceLine(*listener, container_->voiceSettings().wakeWordEnabled()));
  PlainLabel::setTextColor(heard_, Theme::Colors::textTertiary());
  const bool lit = listener->state() == WakeWordListener::State::listening ||
                   listener->state() == WakeWordListener::State::armed;
  waveLit_->setVisible(lit);
  waveDim_->setVisible(!lit);
  UpdaterController* updater = container_->updater();
  updateHeldRow_->setVisible(updater->hasPendingInstall());
  updateHeldText_->setText(localizedFormat(QStringLiteral("Update Held Row"), {QString::number(updater->heldByAgents())}));
  PlainLabel::setTextColor(updateHeldRow_, Theme::Colors::textSecondary());
}
