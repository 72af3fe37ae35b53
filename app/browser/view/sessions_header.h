// The sessions browser's header row: the search field (every edit goes straight into the store's
// query), the live/all/favourites filter, the week/all range, the hidden-sessions toggle (only
// while some are hidden), and, when a channel manager is given, the buttons that start a channel
// session in a chosen folder and install the ambrel-claude command. Follows the store's choices.
// Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class ChannelManager;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class SessionsStore;

class SessionsHeader : public QWidget {
  Q_OBJECT
 public:
  SessionsHeader(SessionsStore* store, ChannelManager* channel, QWidget* parent = nullptr);

  QLineEdit* search() const { return search_; }
  // The filter's buttons in the order live, all, favourites; the range's in week, all.
  QPushButton* filterButton(int index) const;
  QPushButton* rangeButton(int index) const;
  QPushButton* hiddenToggle() const { return hidden_; }
  QPushButton* launchButton() const { return launch_; }
  QPushButton* installButton() const { return install_; }

 Q_SIGNALS:
  // A button's text changed (the install button's, after an install).
  void changed();

 private:
  QWidget* segmented(const QStringList& texts, QButtonGroup*& group, int width);
  void addChannelButtons();
  void showChoices();
  void showInstalled();

  QPointer<SessionsStore> store_;
  QPointer<ChannelManager> channel_;
  QLineEdit* search_ = nullptr;
  QButtonGroup* filter_ = nullptr;
  QButtonGroup* range_ = nullptr;
  QPushButton* hidden_ = nullptr;
  QPushButton* launch_ = nullptr;
  QPushButton* install_ = nullptr;
};
