#include "alerts/view/card_megaphone_channels.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "alerts/view/card_channel_choice.h"
#include "alerts/view/channel_checkbox_row.h"
#include "alerts/webhook_config_store.h"
#include "cockpit/finish_notices.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"

CardMegaphoneChannels::CardMegaphoneChannels(CardChannelChoice* choice, QWidget* parent)
    : QFrame(parent, Qt::Popup), choice_(choice) {
  setFixedWidth(kWidth);
  setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  auto* title = PlainLabel::create(this, DisplayFonts::system(12, QFont::DemiBold));
  title->setText(localized(QStringLiteral("Card Megaphone Title")));
  title->setWordWrap(true);
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  column->addWidget(title);
  rows_ = new QWidget(this);
  rowsLayout_ = new QVBoxLayout(rows_);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(8);
  column->addWidget(rows_);
  empty_ = PlainLabel::create(this, DisplayFonts::system(9.5));
  empty_->setText(localized(QStringLiteral("Card Megaphone Empty")));
  empty_->setWordWrap(true);
  PlainLabel::setTextColor(empty_, Theme::Colors::textTertiary());
  column->addWidget(empty_);
  column->addWidget(HairlineDivider::make(this));
  configure_ = new QPushButton(localized(QStringLiteral("Card Megaphone Configure")), this);
  ChannelCheckboxRow::styleTextButton(configure_);
  connect(configure_, &QPushButton::clicked, this, &CardMegaphoneChannels::configure);
  column->addWidget(configure_, 0, Qt::AlignLeft);
  if (!choice_) return;
  if (FinishNotices* notices = choice_->notices())
    connect(notices, &FinishNotices::notifyChannelsChanged, this, &CardMegaphoneChannels::refresh);
  connect(choice_, &CardChannelChoice::requestingNativePermissionChanged, this, &CardMegaphoneChannels::refresh);
}

void CardMegaphoneChannels::openAt(const QPoint& globalTopLeft) {
  rebuild();
  // The wrapped lines' heights at the fixed width.
  ensurePolished();
  layout()->activate();
  resize(kWidth, layout()->totalHeightForWidth(kWidth));
  move(globalTopLeft);
  show();
}

void CardMegaphoneChannels::rebuild() {
  WebhookConfigStore::shared().load();
  availability_ = WebhookConfigStore::shared().bundle().availability();
  for (const auto& [channel, row] : shown_) delete row;
  shown_.clear();
  addRow(AlertChannel::native, "Megaphone Channel Native", "Megaphone Channel Native Help");
  addRow(AlertChannel::screenAlert, "Megaphone Screen Alert", "Megaphone Screen Alert Help");
  if (availability_.ntfy) addRow(AlertChannel::ntfy, "Megaphone Channel Ntfy", nullptr);
  if (availability_.telegram) addRow(AlertChannel::telegram, "Megaphone Channel Telegram", nullptr);
  if (availability_.teams) addRow(AlertChannel::teams, "Megaphone Channel Teams", nullptr);
  empty_->setVisible(!availability_.ntfy && !availability_.telegram && !availability_.teams);
  refresh();
}

void CardMegaphoneChannels::addRow(AlertChannel channel, const char* titleKey, const char* helpKey) {
  const std::optional<QString> help = helpKey ? std::optional<QString>(QString::fromLatin1(helpKey)) : std::nullopt;
  auto* row = new ChannelCheckboxRow(QString::fromLatin1(titleKey), help, false, rows_);
  row->onToggle = [choice = choice_, channel](bool on) { if (choice) choice->setChannel(channel, on); };
  rowsLayout_->addWidget(row);
  shown_.append({channel, row});
}

ChannelCheckboxRow* CardMegaphoneChannels::row(AlertChannel channel) const {
  for (const auto& [shownChannel, row] : shown_)
    if (shownChannel == channel) return row;
  return nullptr;
}

void CardMegaphoneChannels::refresh() {
  const MegaphoneChannels channels = choice_ ? choice_->channels() : MegaphoneChannels{};
  for (const auto& [channel, row] : shown_) row->setOn(channels.flag(channel));
  if (ChannelCheckboxRow* native = row(AlertChannel::native))
    native->setWaiting(choice_ && choice_->requestingNativePermission());
}

void CardMegaphoneChannels::configure() {
  hide();
  if (choice_) choice_->openSettings();
}

void CardMegaphoneChannels::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  Q_EMIT closed();
}
