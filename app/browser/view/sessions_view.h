// The sessions browser, as the cockpit window's Sessions page: the header (search, filter, range,
// hidden toggle), the project chips (two or more projects), the banner of agents that have no
// session file yet, and the card grid, or "Sessions Loading" / "Sessions Empty" when no card
// shows. From a card the user renames, hides, stars or resumes a session, asks for a review of
// its accounting, reads its transcript tail or opens its folder; dropping one card onto another
// opens the compose sheet. The store's ticker runs while the view is on screen. One session
// advisor, the view's own, serves every card; closing the analyze sheet puts it back to idle.
// Where the first cards and the header's buttons are on screen goes to the debug log
// ("sessions_view") whenever the cards change, for desktop tests. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "catalog/session_card.h"

class ChannelManager;
class ConflictDetector;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class SessionAdvisor;
class SessionGrid;
class SessionsHeader;
class SessionsStore;

class SessionsView : public QWidget {
  Q_OBJECT
 public:
  struct Hooks {
    // Opens the session as a cockpit card; none: the cards offer no resume.
    std::function<void(const SessionCard&)> openInCockpit;
    // Opens a folder in the desktop's handler (none: the desktop's own, through UrlOpener).
    std::function<void(const QString& folder)> openFolder;
    // Panel mode, for a floating panel of that width: its own title, a close button when
    // `onClose` is given, the grid at most 520 high. None: embedded, filling its host.
    std::optional<int> width;
    std::function<void()> onClose;
    // The number of cards changed.
    std::function<void()> onContentResized;
  };

  // `channel` may be null: the header's channel buttons are then left out. The cards show the
  // file conflicts of `conflicts` (which outlives the view) after each of its passes. The advisor,
  // when given, becomes the view's child; none: a new one on the Messages API.
  SessionsView(SessionsStore* store, ChannelManager* channel, ConflictDetector& conflicts, Hooks hooks,
               SessionAdvisor* advisor = nullptr, QWidget* parent = nullptr);

  SessionsStore* store() const { return store_; }
  SessionsHeader* header() const { return header_; }
  SessionGrid* grid() const { return grid_; }
  QLabel* emptyLine() const { return empty_; }
  QLabel* pendingBanner() const { return pending_; }
  QWidget* chipRow() const { return chips_; }
  QList<class QPushButton*> chipButtons() const;
  SessionAdvisor* advisor() const { return advisor_; }
  // The sheet on screen, if any.
  QDialog* sheet() const { return sheet_; }

  // What the cards' actions do (the grid calls these; tests too).
  void rename(const SessionCard& card);
  void analyze(const SessionCard& card);
  void openTranscript(const SessionCard& card);
  // A drop of `text` on `target`: true when it opened the compose sheet.
  bool drop(const SessionCard& target, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* panelTitle();
  void buildChips();
  void showCards();
  void showPending();
  void present(QDialog* sheet);
  void setDropTarget(const QString& sessionId, bool over);
  void logLayout();

  QPointer<SessionsStore> store_;
  Hooks hooks_;
  SessionAdvisor* advisor_ = nullptr;
  SessionsHeader* header_ = nullptr;
  QScrollArea* chipScroll_ = nullptr;
  QWidget* chips_ = nullptr;
  QLabel* pending_ = nullptr;
  QStackedWidget* content_ = nullptr;
  SessionGrid* grid_ = nullptr;
  QLabel* empty_ = nullptr;
  QPointer<QDialog> sheet_;
  std::optional<QString> dropTarget_;
  qsizetype shownCount_ = 0;
  QList<QPair<QString, QString>> lastLogged_;
};
