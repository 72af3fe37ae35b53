// The cards of one cockpit store: the header row, the card-selection banner, then the focused
// card alone at full size, the grid of the visible cards, or a two-line hint when there is
// nothing to show. Standalone, it lists the sleeping cards at its left. It tells the store which
// cards it shows (`visibleOrder`) and keeps the store ticking fast while it is shown.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class CockpitCardGrid;
class CockpitCardPool;
class CockpitHeader;
class CockpitSession;
class CockpitSleepingList;
class CockpitStore;
class QLabel;
class QStackedWidget;

class CockpitView : public QWidget {
  Q_OBJECT
 public:
  enum class Content { empty, deferredOnly, focused, grid };

  CockpitView(CockpitStore* store, std::optional<QString> worktreePathFilter = {}, bool shellChrome = false,
              QWidget* parent = nullptr);

  // Awake top-level cards in store order, kept to the worktree folder when one is given (the
  // same place after resolving links; a subfolder is another place).
  static QList<CockpitSession*> visibleSessions(const CockpitStore& store, const std::optional<QString>& worktreePath);
  // The card with this id, child terminals and sleeping cards included.
  static CockpitSession* cardWithId(const CockpitStore& store, const QUuid& id);
  // What the content area shows for these facts.
  static Content contentFor(const CockpitStore& store, const QList<CockpitSession*>& visible);

  Content content() const { return content_; }
  CockpitHeader* header() const { return header_; }
  CockpitCardGrid* grid() const { return grid_; }
  CockpitCardPool* pool() const { return pool_; }
  CockpitSleepingList* sleepingList() const { return sleeping_; }
  QString hintTitle() const;
  QWidget* fullView() const { return full_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void watchCards();
  void cardChanged(const QString& property);
  void refresh();
  void showFocused(CockpitSession* session);

  QPointer<CockpitStore> store_;
  std::optional<QString> worktreePath_;
  bool shellChrome_;
  CockpitCardPool* pool_;
  CockpitHeader* header_ = nullptr;
  QLabel* selectionBanner_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* hintTitle_ = nullptr;
  QLabel* hintText_ = nullptr;
  CockpitCardGrid* grid_ = nullptr;
  QWidget* full_ = nullptr;
  CockpitSleepingList* sleeping_ = nullptr;
  Content content_ = Content::empty;
};
