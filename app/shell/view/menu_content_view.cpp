#include "shell/view/menu_content_view.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDesktopServices>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/widgets/icon_button.h"
#include "kit/widgets/segment_tints.h"
#include "kit/widgets/plain_label.h"
#include "shell/view/menu_section.h"
#include "shell/app_container.h"
#include "settings/help_links.h"
#include "shell/onboarding_opener.h"
#include "shell/settings_window_opener.h"
#include "voice/speech_locale.h"
#include "voice/wake_word_listener.h"
#include "decisions/app_state.h"
#include "kit/appearance.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "shell/updater_controller.h"
#include "usage/usage_store.h"

MenuContentView::MenuContentView(AppContainer* container, std::function<void()> dismiss, QWidget* parent)
    : QWidget(parent), container_(container), dismiss_(std::move(dismiss)) {
  setFixedWidth(width);
  setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);
  buildHeader();
  buildAppearanceRow();
  for (MenuSection* section : {buildCameraSection(), buildDecisionSection(), buildVoiceSection(), buildUsageSection()}) {
    sections_.append(section);
    layout->addWidget(section);
  }
  buildPendingAndStatus();
  buildBottomRow();

  AppState* state = container_->appState();
  connect(state, &AppState::pendingChanged, this, &MenuContentView::refresh);
  connect(state, &AppState::serverStatusChanged, this, &MenuContentView::refresh);
  refreshOnSettingsChanges();
  connect(container_->wakeWord(), &WakeWordListener::stateChanged, this, &MenuContentView::refresh);
  connect(container_->wakeWord(), &WakeWordListener::textsChanged, this, &MenuContentView::refresh);
  connect(container_->updater(), &UpdaterController::heldByAgentsChanged, this, &MenuContentView::refresh);
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, &MenuContentView::refresh);
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, this, [this] {
    retranslate();
    refresh();
  });
  retranslate();
  refresh();
}

void MenuContentView::refreshOnSettingsChanges() {
  // Every setting the menu shows, changed here or elsewhere, shows in its control.
  const auto follow = [this](auto* settings, auto... changed) {
    (connect(settings, changed, this, &MenuContentView::refresh), ...);
  };
  follow(&container_->hudSettings(), &HUDSettings::showHUDChanged, &HUDSettings::hideHUDOnScreenShareChanged);
  follow(&container_->shortcutSettings(), &ShortcutSettings::shortcutsEnabledChanged);
  follow(&container_->radialSettings(), &RadialSettings::radialStyleSolidChanged);
  follow(&container_->loupeSettings(), &LoupeSettings::loupeStyleChanged);
  follow(&container_->promptSettings(), &PromptSettings::showPromptOverlayChanged);
  follow(&container_->voiceSettings(), &VoiceSettings::speechEnabledChanged, &VoiceSettings::wakeWordEnabledChanged,
         &VoiceSettings::sttLanguageCodeChanged);
  follow(&container_->interfaceSettings(), &InterfaceSettings::appearanceModeChanged);
}

QString MenuContentView::pendingSummary(qsizetype count, const QLocale& locale) {
  if (count <= 0) return localized(QStringLiteral("No Pending Decisions"));
  QString digits = locale.toString(static_cast<qlonglong>(count));
  if (digits.isEmpty()) digits = QString::number(count);
  return localizedFormat(count == 1 ? QStringLiteral("Pending Decisions One") : QStringLiteral("Pending Decisions Many"),
                         {digits});
}

bool MenuContentView::showsHookStatus(const QString& serverStatus) {
  return serverStatus.startsWith(QLatin1String("erro"));
}

QString MenuContentView::replacingPlaceholder(const QString& format, const QString& value) {
  QString text = format;
  return text.replace(QLatin1String("%@"), value);
}

QCheckBox* MenuContentView::addCheckBox(QWidget* parent, const QString& key, const QString& name,
                                        std::function<void(bool)> onToggle) {
  auto* box = new QCheckBox(parent);
  box->setObjectName(name);
  keyed_.insert(box, key);
  connect(box, &QCheckBox::toggled, this, [this, onToggle = std::move(onToggle)](bool on) {
    if (!refreshing_ && container_) onToggle(on);
  });
  return box;
}

QButtonGroup* MenuContentView::addSegments(QWidget* parent, const QStringList& keys, const QString& name,
                                           std::function<void(int)> onChoose) {
  auto* group = new QButtonGroup(parent);
  group->setExclusive(true);
  auto* row = parent->layout();
  for (int i = 0; i < keys.size(); ++i) {
    auto* segment = new QToolButton(parent);
    segment->setCheckable(true);
    segment->setAutoRaise(false);
    segment->setObjectName(name + QString::number(i));
    keyed_.insert(segment, keys[i]);
    group->addButton(segment, i);
    if (row) row->addWidget(segment);
  }
  connect(group, &QButtonGroup::idClicked, this, [this, onChoose = std::move(onChoose)](int id) {
    if (!refreshing_ && container_) onChoose(id);
  });
  return group;
}

void MenuContentView::buildHeader() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  title_ = PlainLabel::create(row);
  title_->setFont(DisplayFonts::serifBold(17));
  keyed_.insert(title_, QStringLiteral("Ambrel"));
  layout->addWidget(title_);
  layout->addStretch(1);
  auto* cockpit = new IconButton(QStringLiteral("steeringwheel"), localized(QStringLiteral("Cockpit Menu")), IconButtonLook::headerTile(false), row);
  cockpit->setObjectName(QStringLiteral("cockpitButton"));
  cockpit->onClick = [this] {
    if (dismiss_) dismiss_();
    if (container_) container_->openCockpit();
  };
  layout->addWidget(cockpit);
  auto* usage = new IconButton(QStringLiteral("chart.bar.xaxis"), localized(QStringLiteral("Usage")), IconButtonLook::headerTile(false), row);
  usage->setObjectName(QStringLiteral("usageButton"));
  usage->onClick = [this] {
    if (dismiss_) dismiss_();
    if (container_) container_->showUsagePanel();
  };
  layout->addWidget(usage);
  auto* settings = new IconButton(QStringLiteral("gearshape"), localized(QStringLiteral("Settings")), IconButtonLook::headerTile(false), row);
  settings->setObjectName(QStringLiteral("settingsButton"));
  settings->onClick = [this] {
    if (dismiss_) dismiss_();
    if (container_) SettingsWindowOpener::open(*container_);
  };
  layout->addWidget(settings);
  static_cast<QVBoxLayout*>(this->layout())->addWidget(row);
}

void MenuContentView::buildAppearanceRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* caption = PlainLabel::create(row);
  caption->setObjectName(QStringLiteral("appearanceCaption"));
  keyed_.insert(caption, QStringLiteral("Appearance"));
  secondaryCaptions_.append(caption);
  layout->addWidget(caption);
  appearance_ = addSegments(row, {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")},
                            QStringLiteral("appearance"), [this](int id) {
                              container_->interfaceSettings().setAppearanceMode(static_cast<AppearanceMode>(id));
                            });
  layout->addStretch(1);
  static_cast<QVBoxLayout*>(this->layout())->addWidget(row);
}

void MenuContentView::buildPendingAndStatus() {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  pendingLabel_ = PlainLabel::create(this);
  pendingLabel_->setObjectName(QStringLiteral("pendingSummary"));
  pendingLabel_->setAlignment(Qt::AlignCenter);
  pendingLabel_->setFont(DisplayFonts::system(13));
  pendingLabel_->setContentsMargins(0, 4, 0, 4);
  pendingLabel_->installEventFilter(this);
  layout->addWidget(pendingLabel_);
  auto* divider = new QFrame(this);
  divider->setObjectName(QStringLiteral("divider"));
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  layout->addWidget(divider);
  hookStatus_ = PlainLabel::create(this);
  hookStatus_->setObjectName(QStringLiteral("hookStatus"));
  hookStatus_->setWordWrap(true);
  hookStatus_->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption2));
  layout->addWidget(hookStatus_);
}

void MenuContentView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (container_ && container_->usage()) container_->usage()->refreshNow();
}

bool MenuContentView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != pendingLabel_ || !container_) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    pendingClick_.press(static_cast<QMouseEvent*>(event));
    return true;
  }
  if (event->type() != QEvent::MouseButtonRelease) return false;
  if (pendingClick_.release(static_cast<QMouseEvent*>(event), pendingLabel_->rect()) && !container_->appState()->pending().isEmpty()) {
    if (dismiss_) dismiss_();
    container_->appState()->requestPrompt();
  }
  return true;
}

void MenuContentView::buildBottomRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* tutorial = new QPushButton(row);
  tutorial->setObjectName(QStringLiteral("tutorial"));
  keyed_.insert(tutorial, QStringLiteral("Tutorial"));
  connect(tutorial, &QPushButton::clicked, this, [this] {
    if (dismiss_) dismiss_();
    if (container_) OnboardingOpener::openTutorial(*container_);
  });
  layout->addWidget(tutorial);
  // Shown only when the build sets an https feedback address.
  if (const std::optional<QUrl> feedback = HelpLinks::feedback()) {
    auto* send = new QPushButton(row);
    send->setObjectName(QStringLiteral("sendFeedback"));
    keyed_.insert(send, QStringLiteral("Send feedback"));
    connect(send, &QPushButton::clicked, this, [this, url = *feedback] {
      if (dismiss_) dismiss_();
      QDesktopServices::openUrl(url);
    });
    layout->addWidget(send);
  }
  auto* check = new QPushButton(row);
  check->setObjectName(QStringLiteral("checkForUpdates"));
  keyed_.insert(check, QStringLiteral("Check for Updates"));
  connect(check, &QPushButton::clicked, this, [this] {
    if (container_) container_->updater()->checkForUpdates();
  });
  layout->addWidget(check);
  layout->addStretch(1);
  auto* quit = new QPushButton(row);
  quit->setObjectName(QStringLiteral("quit"));
  keyed_.insert(quit, QStringLiteral("Quit"));
  // The menu is not closed first: quitting closes everything.
  connect(quit, &QPushButton::clicked, this, [this] {
    if (container_) container_->quit();
  });
  layout->addWidget(quit);
  static_cast<QVBoxLayout*>(this->layout())->addWidget(row);
}

void MenuContentView::retranslate() {
  for (auto it = keyed_.cbegin(); it != keyed_.cend(); ++it) {
    const QString text = localized(it.value());
    if (auto* button = qobject_cast<QAbstractButton*>(it.key()))
      button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(it.key()))
      label->setText(text);
  }
  for (MenuSection* section : sections_) section->retranslate();
  if (hideHUDOnShare_)
    hideHUDOnShare_->setToolTip(localized(QStringLiteral("Camera preview hides during screen sharing but remains visible to you.")));
  if (heard_)
    heard_->setToolTip(localized(QStringLiteral("Last heard phrase. If empty or wrong, check capture (mic/language).")));
  if (voiceLanguage_) {
    voiceLanguage_->setItemText(0, replacingPlaceholder(localized(QStringLiteral("System (%@)")), SpeechLocale::fromCode({}).name()));
    static const QStringList keys{QStringLiteral("Portuguese (pt-BR)"), QStringLiteral("English (en-US)"),
                                  QStringLiteral("Spanish (es-ES)"), QStringLiteral("French (fr-FR)"),
                                  QStringLiteral("German (de-DE)")};
    for (int i = 0; i < keys.size(); ++i) voiceLanguage_->setItemText(i + 1, localized(keys[i]));
  }
  if (loupe_) {
    static const QStringList keys{QStringLiteral("Loupe Off"), QStringLiteral("Loupe Dock"), QStringLiteral("Loupe Bulge"),
                                  QStringLiteral("Loupe Lens")};
    for (int i = 0; i < keys.size(); ++i) loupe_->setItemText(i, localized(keys[i]));
  }
}

void MenuContentView::refresh() {
  if (!container_) return;
  refreshing_ = true;
  applyThemePalette();
  PlainLabel::setTextColor(title_, Theme::Colors::textPrimary());
  appearance_->button(static_cast<int>(container_->interfaceSettings().appearanceMode()))->setChecked(true);
  if (QWidget* divider = findChild<QWidget*>(QStringLiteral("divider"))) {
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, Theme::Colors::hairline());
    divider->setPalette(palette);
  }
  refreshCamera();
  showWhenPending_->setChecked(container_->promptSettings().showPromptOverlay());
  speakOptions_->setChecked(container_->voiceSettings().speechEnabled());
  refreshVoice();
  refreshPending();
  const QString& status = container_->appState()->serverStatus();
  hookStatus_->setVisible(showsHookStatus(status));
  hookStatus_->setText(status);
  PlainLabel::setTextColor(hookStatus_, Theme::Colors::deny());
  for (QButtonGroup* group : {appearance_, wheelStyle_}) paintSegments(group);
  refreshing_ = false;
  adjustSize();
}

void MenuContentView::paintSegments(QButtonGroup* group) {
  SegmentTints::paint(*group);
}

void MenuContentView::applyThemePalette() {
  // The whole menu follows the app's appearance, not the desktop style's palette: the cards and
  // texts are theme colours, so the background and the controls' texts must be too.
  QPalette themed = palette();
  themed.setColor(QPalette::Window, Theme::Colors::background());
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    themed.setColor(role, Theme::Colors::textPrimary());
  themed.setColor(QPalette::Button, Theme::Colors::elevated());
  themed.setColor(QPalette::Base, Theme::Colors::elevated());
  themed.setColor(QPalette::Highlight, Theme::Colors::accent());
  themed.setColor(QPalette::HighlightedText, Theme::Colors::onTint());
  themed.setColor(QPalette::PlaceholderText, Theme::Colors::textTertiary());
  setPalette(themed);
  setAutoFillBackground(true);
  for (MenuSection* section : sections_) section->applyTheme();
  for (QLabel* caption : secondaryCaptions_) PlainLabel::setTextColor(caption, Theme::Colors::textSecondary());
}

void MenuContentView::refreshPending() {
  const qsizetype count = container_->appState()->pending().size();
  const QString text = pendingSummary(count, QLocale());
  pendingLabel_->setText(text);
  PlainLabel::setTextColor(pendingLabel_, count == 0 ? Theme::Colors::textTertiary() : Theme::Colors::accent());
  pendingLabel_->setCursor(count == 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
  if (text != lastSummary_) {
    lastSummary_ = text;
    Q_EMIT pendingSummaryChanged(text);
  }
}

QRect MenuContentView::clickArea(const QAbstractButton* button) {
  // A check box takes clicks on its box and label only, not on the rest of its row.
  const auto* box = qobject_cast<const QCheckBox*>(button);
  if (!box) return button->rect();
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  option.icon = box->icon();
  option.iconSize = box->iconSize();
  return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
}

QHash<QString, QPoint> MenuContentView::controlCentres() const {
  QHash<QString, QPoint> centres;
  for (QAbstractButton* button : findChildren<QAbstractButton*>())
    if (!button->objectName().isEmpty() && button->isVisible())
      centres.insert(button->objectName(), button->mapTo(window(), clickArea(button).center()));
  for (const QComboBox* box : findChildren<QComboBox*>())
    if (!box->objectName().isEmpty() && box->isVisible())
      centres.insert(box->objectName(), box->mapTo(window(), box->rect().center()));
  return centres;
}
