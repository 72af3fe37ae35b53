// The broadcast sheet: one message typed into many chosen cards. A search field and project,
// folder and team menus narrow the list of cards that can take a message; ticked cards stay
// ticked (and receive the message) when a filter hides them. Send asks for confirmation, and asks
// again when the text matches a risky pattern and a shell is among the cards. A window-modal
// dialog opened with open(); it is rejected by Cancel or Escape and accepted after a send that
// reached every selected card. Main thread only.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <array>

#include "cockpit/view/walkie_talkie_list_view.h"
#include "kit/widgets/confirmation_sheet.h"
#include "cockpit/walkie_talkie_model.h"

class CockpitStore;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class WalkieTalkieRowView;

class WalkieTalkieSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 520;
  static constexpr int kFallbackHeight = 765;  // 0.85 of a 900-point screen

  explicit WalkieTalkieSheet(CockpitStore* store, QWidget* parent = nullptr);

  WalkieTalkieModel& model() { return model_; }
  QPlainTextEdit* messageField() const { return message_; }
  QLineEdit* searchField() const { return search_; }
  QToolButton* projectMenu() const { return projectMenu_; }
  QToolButton* workspaceMenu() const { return workspaceMenu_; }
  QToolButton* teamMenu() const { return teamMenu_; }
  QWidget* tagStrip() const { return tags_; }
  QPushButton* selectAllButton() const { return selectAll_; }
  QPushButton* deselectAllButton() const { return deselectAll_; }
  QLabel* countLabel() const { return count_; }
  QLabel* emptyLabel() const { return list_->emptyLabel(); }
  QPushButton* sendButton() const { return send_; }
  QPushButton* cancelButton() const { return cancel_; }
  ConfirmationSheet* confirmDialog() const { return confirm_; }
  ConfirmationSheet* riskyDialog() const { return risky_; }
  // The list as laid out, on screen or scrolled off: project titles, folder headings ("  " before
  // them) and row titles, in order.
  QStringList listedTexts() const { return list_->listedTexts(); }
  WalkieTalkieListView* listView() const { return list_; }
  // The widget showing card `id`'s row; none while the row is scrolled off or not listed.
  WalkieTalkieRowView* rowView(const QUuid& id) const { return list_->rowView(id); }
  // How many row widgets were made since the sheet opened: the list reuses them as rows come and go.
  int rowViewsMade() const { return list_->rowViewsMade(); }

  // Recomputes every list from the stores and redraws what changed.
  void refresh();
  // Redraws the lists from the rows the last refresh built: for a change of the search, the
  // filters or the ticks, which leaves the cards as they are (every store change refreshes).
  void relist();
  void requestSend();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildFilterRow();
  QWidget* buildTagStrip();
  QWidget* buildToolbar();
  QWidget* buildBottomBar();
  QToolButton* filterMenu(const QString& titleKey);
  void fillProjectMenu();
  void fillWorkspaceMenu();
  void fillTeamMenu();
  void refreshTags(const QList<WalkieRow>& all);
  void refreshList(const QList<WalkieRow>& visible);
  void refreshButtons();
  void scheduleRefresh();
  void watchCards();
  void confirmSend();
  void askRisky();
  void sendNow();
  ConfirmationSheet* question(const QString& title, const QString& body, const QString& goKey, const char* goName);

  QPointer<CockpitStore> store_;
  WalkieTalkieModel model_;
  QList<WalkieRow> rows_;  // every card that can take a message, as the last refresh read them
  QPlainTextEdit* message_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* projectMenu_ = nullptr;
  QToolButton* workspaceMenu_ = nullptr;
  QToolButton* teamMenu_ = nullptr;
  QWidget* tags_ = nullptr;
  // The search, project, folder and team tags, in the strip's order, and their texts.
  std::array<QWidget*, 4> tagViews_{};
  std::array<QLabel*, 4> tagTexts_{};
  QPushButton* selectAll_ = nullptr;
  QPushButton* deselectAll_ = nullptr;
  QLabel* count_ = nullptr;
  WalkieTalkieListView* list_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPointer<ConfirmationSheet> confirm_;
  QPointer<ConfirmationSheet> risky_;
  bool refreshQueued_ = false;
  QList<QMetaObject::Connection> cardWatches_;
};
