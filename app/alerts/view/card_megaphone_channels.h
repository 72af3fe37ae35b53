// The bell's popover: a checklist of a card's finish-notice channels, 260 wide. The native
// notification and the screen alert always, then ntfy, Telegram and Teams where their settings are
// filled in (read again each time it opens), else the note "Card Megaphone Empty"; a divider and
// "Card Megaphone Configure", which closes the popover and opens the channels sheet. The boxes
// follow the card's entry in the finish notices; the native box waits, disabled, while the
// notification server's answer is awaited.
//
// A Qt::Popup frame: an outside click closes it. Main thread only.
#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

#include "alerts/alert_channel_availability.h"
#include "alerts/megaphone_channels.h"

class CardChannelChoice;
class ChannelCheckboxRow;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CardMegaphoneChannels : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 260;

  explicit CardMegaphoneChannels(CardChannelChoice* choice, QWidget* parent = nullptr);

  // Reads the webhook settings again, rebuilds the rows and shows the popover with its top left
  // corner at `globalTopLeft`.
  void openAt(const QPoint& globalTopLeft);
  const AlertChannelAvailability& availability() const { return availability_; }

  ChannelCheckboxRow* row(AlertChannel channel) const;
  QLabel* emptyNote() const { return empty_; }
  QPushButton* configureLink() const { return configure_; }

 Q_SIGNALS:
  void closed();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void rebuild();
  void addRow(AlertChannel channel, const char* titleKey, const char* helpKey);
  void refresh();
  void configure();

  QPointer<CardChannelChoice> choice_;
  AlertChannelAvailability availability_;
  QVBoxLayout* rowsLayout_ = nullptr;
  QWidget* rows_ = nullptr;
  QList<std::pair<AlertChannel, ChannelCheckboxRow*>> shown_;
  QLabel* empty_ = nullptr;
  QPushButton* configure_ = nullptr;
};
