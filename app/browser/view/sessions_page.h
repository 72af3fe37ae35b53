// The sessions tab's page: the list of session cards (live dot, display name, project) with the
// count of agents that have no session file yet, a row menu to rename a session or have its cost
// explained, and two header buttons that start a channel session in a chosen folder and install
// the ambrel-claude command. The store's ticker runs while the page is on screen. Outside texts
// show as one plain line. Its rows and buttons on screen go to the debug log ("sessions_page")
// whenever they change, for desktop tests. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include "catalog/session_card.h"

class ChannelManager;
class QLabel;
class QListWidget;
class QPushButton;
class SessionAdvisor;
class SessionsStore;

class SessionsPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxRowChars = 160;
  static constexpr int kLoggedRows = 5;

  // `channel` may be null: the header buttons are then left out.
  SessionsPage(SessionsStore* store, ChannelManager* channel, SessionAdvisor* advisor, QWidget* parent = nullptr);

  SessionsStore* store() const { return store_; }
  QListWidget* list() const { return list_; }
  QLabel* pendingLabel() const { return pending_; }
  QPushButton* launchButton() const { return launch_; }
  QPushButton* installButton() const { return install_; }
  // The row's text for a card: live dot, name and project, one plain line of bounded length.
  static QString rowText(const SessionCard& card);

  // The row menu's actions on the card at `row`; what the menu items call.
  void renameRow(int row);
  void analyzeRow(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* buildHeader();
  void fillRows();
  void showPending();
  void showInstalled();
  void openRowMenu(const QPoint& at);
  void logLayout();

  QPointer<SessionsStore> store_;
  QPointer<ChannelManager> channel_;
  SessionAdvisor* advisor_;
  QListWidget* list_ = nullptr;
  QLabel* pending_ = nullptr;
  QPushButton* launch_ = nullptr;
  QPushButton* install_ = nullptr;
};
