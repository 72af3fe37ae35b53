#include "settings/view/assistant_card.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "usage/usage_store.h"

namespace {

bool canConnect(HookConnector::Assistant assistant) { return assistant == HookConnector::Assistant::claudeCode; }

// The agent's logo in a 30 × 30 tile with 6-point corners; the initial where no image is built in.
QLabel* logoOf(HookConnector::Assistant assistant, QWidget* parent) {
  static const QMap<HookConnector::Assistant, QString> images{
      {HookConnector::Assistant::claudeCode, QStringLiteral(":/images/claude-code-logo.png")},
      {HookConnector::Assistant::cursor, QStringLiteral(":/images/cursor-logo.png")}};
  const qreal ratio = parent->devicePixelRatioF();
  QPixmap tile(QSize(30, 30) * ratio);
  tile.setDevicePixelRatio(ratio);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, 30, 30), 6, 6);
  painter.setClipPath(clip);
  const QPixmap image(images.value(assistant));
  if (!image.isNull()) {
    painter.drawPixmap(QRect(0, 0, 30, 30), image);
  } else {
    painter.fillPath(clip, Theme::Colors::rowFill());
    painter.setPen(Theme::Colors::textSecondary());
    painter.setFont(DisplayFonts::serifSemibold(15));
    painter.drawText(QRectF(0, 0, 30, 30), Qt::AlignCenter, HookConnector::textValue(assistant).left(1));
  }
  painter.end();
  auto* logo = new QLabel(parent);
  logo->setFixedSize(30, 30);
  logo->setPixmap(tile);
  return logo;
}


}  // namespace

AssistantCard::AssistantCard(HookConnector& connector, HookConnector::Assistant assistant, UsageStore* usage,
                             QWidget* extra, QWidget* parent)
    : SettingsCard(parent), connector_(&connector), assistant_(assistant), usage_(usageBinding(assistant, usage)) {
  setObjectName(QStringLiteral("assistantCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(8);
  layout->addWidget(buildHeader());
  if (usage_) addUsageRow(layout);
  if (extra) {
    layout->addWidget(SettingsStyle::divider(this));
    extra->setParent(this);
    layout->addWidget(extra);
  }
  connect(&connector, &HookConnector::connectedChanged, this, &AssistantCard::showState);
  connect(&connector, &HookConnector::connectFinished, this, &AssistantCard::showState);
  if (usage) {
    for (auto signal : {&UsageStore::claudeEnabledChanged, &UsageStore::claudeKeychainDeniedChanged,
                        &UsageStore::cursorEnabledChanged})
      connect(usage, signal, this, &AssistantCard::showUsage);
  }
  showState();
  showUsage();
}

QWidget* AssistantCard::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(logoOf(assistant_, header));
  auto* words = new QVBoxLayout;
  words->setSpacing(1);
  words->addWidget(SettingsStyle::label(HookConnector::textValue(assistant_), DisplayFonts::serifSemibold(15),
                                        Theme::Colors::textPrimary, header));
  status_ = SettingsStyle::label(QString(), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                 Theme::Colors::textSecondary, header);
  status_->setObjectName(QStringLiteral("hookStatus"));
  words->addWidget(status_);
  row->addLayout(words, 1);
  if (!canConnect(assistant_)) {
    comingSoon_ = SettingsStyle::label(localized(QStringLiteral("Coming Soon")),
                                       DisplayFonts::system(DisplayFonts::TextStyle::callout),
                                       Theme::Colors::textTertiary, header);
    row->addWidget(comingSoon_);
    return header;
  }
  installedMark_ = new SettingsSymbol(QStringLiteral("checkmark.circle.fill"),
                                      DisplayFonts::styleSize(DisplayFonts::TextStyle::title3), Theme::Colors::allow, header);
  row->addWidget(installedMark_);
  reconnect_ = new QPushButton(localized(QStringLiteral("Reconnect")), header);
  reconnect_->setObjectName(QStringLiteral("reconnectButton"));
  connect_ = new QPushButton(localized(QStringLiteral("Connect")), header);
  connect_->setObjectName(QStringLiteral("connectButton"));
  SettingsStyle::tintProminent(connect_);
  for (QPushButton* button : {reconnect_, connect_}) {
    row->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, this, &AssistantCard::startConnect);
  }
  return header;
}

void AssistantCard::addUsageRow(QLayout* layout) {
  layout->addWidget(SettingsStyle::divider(this));
  auto* row = new QHBoxLayout;
  row->addWidget(SettingsStyle::label(localized(QStringLiteral("Show usage on wheel")),
                                      DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                      Theme::Colors::textSecondary, this));
  row->addStretch(1);
  usageSwitch_ = new QCheckBox(this);
  usageSwitch_->setObjectName(QStringLiteral("usageSwitch"));
  connect(usageSwitch_, &QCheckBox::clicked, this, [this](bool on) {
    if (usage_) usage_->set(on);
    showUsage();
  });
  row->addWidget(usageSwitch_);
  static_cast<QVBoxLayout*>(layout)->addLayout(row);
}

void AssistantCard::startConnect() {
  if (!connector_ || waiting_ || connector_->isConnecting()) return;
  waiting_ = true;
  showState();
  QPointer<AssistantCard> self(this);
  connector_->connect(assistant_, [self](bool) {
    if (!self) return;
    self->waiting_ = false;
    self->showState();
  });
}

void AssistantCard::showState() {
  if (!connector_) return;
  if (!canConnect(assistant_)) {
    status_->setText(localized(QStringLiteral("Coming Soon")));
    return;
  }
  const bool connected = connector_->connected().value(assistant_, false);
  status_->setText(localized(connected ? QStringLiteral("Installed") : QStringLiteral("Not Connected")));
  installedMark_->setVisible(connected);
  reconnect_->setVisible(connected);
  connect_->setVisible(!connected);
  const bool idle = !waiting_ && !connector_->isConnecting();
  reconnect_->setEnabled(idle);
  connect_->setEnabled(idle);
}

void AssistantCard::showUsage() {
  if (usageSwitch_ && usage_) usageSwitch_->setChecked(usage_->get());
}
