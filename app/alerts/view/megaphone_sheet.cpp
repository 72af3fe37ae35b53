#include "alerts/view/megaphone_sheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "alerts/view/channel_checkbox_row.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/superficie_de_clique.h"
#include "kit/widgets/sheet_layout.h"

namespace {

QLabel* megaphoneLabel(QWidget* parent, double points, const QColor& color, QFont::Weight weight = QFont::Normal) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(points, weight));
  label->setWordWrap(true);
  PlainLabel::setTextColor(label, color);
  return label;
}

constexpr TeamsPayloadStyle kStyles[] = {TeamsPayloadStyle::messageCard, TeamsPayloadStyle::adaptiveCardDirect,
                                         TeamsPayloadStyle::adaptiveCardWrapped};

QString teamsStyleKey(TeamsPayloadStyle style) {
  switch (style) {
    case TeamsPayloadStyle::messageCard: return QStringLiteral("Megaphone Teams Style MessageCard");
    case TeamsPayloadStyle::adaptiveCardDirect: return QStringLiteral("Megaphone Teams Style Adaptive Direct");
    case TeamsPayloadStyle::adaptiveCardWrapped: return QStringLiteral("Megaphone Teams Style Adaptive Wrapped");
  }
  return {};
}

// Replaces a field's text only when it differs, so that typing keeps its cursor.
void showText(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

}  // namespace

MegaphoneSheet::MegaphoneSheet(WindowWatch* watch, UsageStore* usage, std::function<void()> onClose, QWidget* parent,
                               MegaphoneSheetModel::Seams seams)
    : QDialog(parent), model_(new MegaphoneSheetModel(watch, usage, std::move(seams), this)), onClose_(std::move(onClose)) {
  setObjectName(QStringLiteral("megaphoneSheet"));
  setWindowTitle(localized(QStringLiteral("Megaphone Title")));
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  buildHeader(column);
  buildChannels(column);
  buildFooter(column);
  connect(model_, &MegaphoneSheetModel::changed, this, &MegaphoneSheet::syncFields);
  connect(model_, &MegaphoneSheetModel::channelsChanged, this, &MegaphoneSheet::syncChannels);
  connect(model_, &MegaphoneSheetModel::statusChanged, this, &MegaphoneSheet::syncStatus);
  connect(this, &QDialog::finished, this, &MegaphoneSheet::goAway);
  syncChannels();
  syncFields();
}

MegaphoneSheet::~MegaphoneSheet() { goAway(); }

void MegaphoneSheet::buildHeader(QVBoxLayout* column) {
  QLabel* title = megaphoneLabel(this, 13, Theme::Colors::textPrimary(), QFont::DemiBold);
  title->setText(localized(QStringLiteral("Megaphone Title")));
  column->addWidget(title);
  QLabel* explainer = megaphoneLabel(this, 10.5, Theme::Colors::textTertiary());
  explainer->setText(localized(QStringLiteral("Megaphone Explainer")));
  column->addWidget(explainer);
  status_ = megaphoneLabel(this, 11, Theme::Colors::textSecondary(), QFont::Medium);
  status_->setObjectName(QStringLiteral("megaphoneStatus"));
  column->addWidget(status_);
}

void MegaphoneSheet::buildChannels(QVBoxLayout* column) {
  auto* channels = new QVBoxLayout;
  channels->setSpacing(8);
  column->addLayout(channels);
  addRow(channels, AlertChannel::native, "Megaphone Channel Native", "Megaphone Channel Native Help");
  addRow(channels, AlertChannel::screenAlert, "Megaphone Screen Alert", "Megaphone Screen Alert Help");
  addRow(channels, AlertChannel::ntfy, "Megaphone Channel Ntfy", "Megaphone Channel Ntfy Help");
  ntfyURL_ = addLineEdit(addFields(channels, AlertChannel::ntfy), "Megaphone Ntfy URL Placeholder",
                         &MegaphoneSheetModel::setNtfyURL);
  addRow(channels, AlertChannel::telegram, "Megaphone Channel Telegram", "Megaphone Channel Telegram Help");
  buildTelegramFields(addFields(channels, AlertChannel::telegram));
  addRow(channels, AlertChannel::teams, "Megaphone Channel Teams", "Megaphone Channel Teams Help");
  buildTeamsFields(addFields(channels, AlertChannel::teams));
}

ChannelCheckboxRow* MegaphoneSheet::addRow(QVBoxLayout* column, AlertChannel channel, const char* titleKey,
                                           const char* helpKey) {
  auto* row = new ChannelCheckboxRow(QString::fromLatin1(titleKey), QString::fromLatin1(helpKey), true, this);
  row->onToggle = [model = model_, channel](bool on) { model->setChannel(channel, on); };
  row->onTest = [model = model_, channel] { model->test(channel); };
  rows_[static_cast<int>(channel)] = row;
  column->addWidget(row);
  return row;
}

// The fields of a webhook row: under it, 16 in from the leading edge, shown while it is ticked.
QWidget* MegaphoneSheet::addFields(QVBoxLayout* column, AlertChannel channel) {
  auto* box = new QWidget(this);
  auto* inner = new QVBoxLayout(box);
  inner->setContentsMargins(16, 0, 0, 0);
  inner->setSpacing(4);
  fields_[static_cast<int>(channel)] = box;
  column->addWidget(box);
  return box;
}

QLineEdit* MegaphoneSheet::addLineEdit(QWidget* parent, const char* placeholderKey,
                                       void (MegaphoneSheetModel::*set)(const QString&)) {
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(localized(QString::fromLatin1(placeholderKey)));
  field->setFont(DisplayFonts::system(11));
  connect(field, &QLineEdit::textEdited, model_, set);
  parent->layout()->addWidget(field);
  return field;
}

void MegaphoneSheet::buildTelegramFields(QWidget* box) {
  token_ = addLineEdit(box, "Megaphone Telegram Token Placeholder", &MegaphoneSheetModel::setTelegramToken);
  // The token shows while it is typed and is masked otherwise.
  token_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  link_ = new QPushButton(box);
  ChannelCheckboxRow::styleTextButton(link_);
  connect(link_, &QPushButton::clicked, model_, &MegaphoneSheetModel::linkTelegram);
  line->addWidget(link_);
  linked_ = megaphoneLabel(box, 9.5, Theme::Colors::textTertiary());
  line->addWidget(linked_, 1);
  static_cast<QVBoxLayout*>(box->layout())->addLayout(line);
  code_ = megaphoneLabel(box, 10.5, Theme::Colors::textSecondary());
  code_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box->layout()->addWidget(code_);
}

void MegaphoneSheet::buildTeamsFields(QWidget* box) {
  teamsURL_ = addLineEdit(box, "Megaphone Webhook URL Placeholder", &MegaphoneSheetModel::setTeamsURL);
  QLabel* label = megaphoneLabel(box, 10.5, Theme::Colors::textSecondary(), QFont::Medium);
  label->setText(localized(QStringLiteral("Megaphone Teams Payload Style Label")));
  box->layout()->addWidget(label);
  styles_ = new QButtonGroup(box);
  for (TeamsPayloadStyle style : kStyles) {
    auto* option = new QRadioButton(localized(teamsStyleKey(style)), box);
    styles_->addButton(option, static_cast<int>(style));
    box->layout()->addWidget(option);
  }
  connect(styles_, &QButtonGroup::idClicked, model_,
          [model = model_](int id) { model->setTeamsStyle(static_cast<TeamsPayloadStyle>(id)); });
  styleHelp_ = megaphoneLabel(box, 9.5, Theme::Colors::textTertiary());
  box->layout()->addWidget(styleHelp_);
}

void MegaphoneSheet::buildFooter(QVBoxLayout* column) {
  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  close_ = SuperficieDeClique::plainText(localized(QStringLiteral("Megaphone Close")), Theme::Colors::textTertiary, font(),
                                         this);
  connect(close_, &QAbstractButton::clicked, this, [this] {
    if (onClose_) onClose_();
    else reject();
  });
  footer->addWidget(close_);
  column->addLayout(footer);
}

void MegaphoneSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (appeared_) return;
  appeared_ = true;
  model_->appear();
  syncStatus();
}

void MegaphoneSheet::syncChannels() {
  const MegaphoneChannels channels = model_->channels();
  for (AlertChannel channel : {AlertChannel::native, AlertChannel::screenAlert, AlertChannel::ntfy,
                               AlertChannel::telegram, AlertChannel::teams}) {
    rows_[static_cast<int>(channel)]->setOn(channels.flag(channel));
    if (QWidget* box = fields_[static_cast<int>(channel)]) box->setVisible(channels.flag(channel));
  }
  // The height follows the fields shown; the width stays.
  adjustSize();
}

void MegaphoneSheet::syncFields() {
  const WebhookBundle& bundle = model_->currentBundle();
  showText(ntfyURL_, bundle.ntfyURL);
  showText(token_, bundle.telegramToken);
  showText(teamsURL_, bundle.teamsURL);
  const TeamsPayloadStyle style = bundle.teamsStyle.value_or(TeamsPayloadStyle::messageCard);
  styles_->button(static_cast<int>(style))->setChecked(true);
  styleHelp_->setText(localized(teamsStyleKey(style) + QStringLiteral(" Help")));
  for (int i = 0; i < 5; ++i) {
    rows_[i]->setTestEnabled(model_->testEnabled(static_cast<AlertChannel>(i)));
    rows_[i]->setTesting(model_->testing(static_cast<AlertChannel>(i)));
  }
  rows_[static_cast<int>(AlertChannel::native)]->setWaiting(model_->requestingNative());
  const bool linking = model_->linking();
  link_->setText(localized(linking ? QStringLiteral("Megaphone Testing") : QStringLiteral("Megaphone Telegram Link")));
  link_->setEnabled(!linking && !WebhookText::isBlank(bundle.telegramToken));
  linked_->setVisible(bundle.telegramChatId.has_value());
  if (bundle.telegramChatId)
    linked_->setText(localizedFormat(QStringLiteral("Megaphone Telegram Linked"), {*bundle.telegramChatId}));
  code_->setVisible(linking);
  code_->setText(localized(QStringLiteral("Megaphone Telegram Send Code")) + QStringLiteral(": ") + model_->linkCode());
}

void MegaphoneSheet::syncStatus() { status_->setText(model_->statusText()); }

void MegaphoneSheet::goAway() {
  if (gone_) return;
  gone_ = true;
  model_->disappear();
}
