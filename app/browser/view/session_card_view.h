// One card of the sessions browser's grid, painted in one widget: status dot, favourite star,
// name, copy and actions buttons; subtitle; project and model; the last message; the conflict
// badge; cost, tokens, turns and span; whether other agents can message it. Outside texts are
// drawn as plain single lines. The grid recycles cards: `setCard` shows another session, or the
// same one changed, in place (hover, focus and an open menu stay). Dragging the card carries its
// session id as text; a drag over it lights its border. An opened menu's entries and where they
// are go to the debug log ("sessions_card_menu") for desktop tests. Main thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "browser/session_card_texts.h"
#include "catalog/session_card.h"
#include "groups/file_conflict.h"

class QMenu;

class SessionCardView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 210;
  static constexpr int kCopyResetMs = 1400;

  // What the card's buttons and menu do; each hears the card as shown when it was pressed.
  struct Actions {
    std::function<void(const SessionCard&)> rename, toggleHidden, toggleFavorite, analyze, openTranscript;
    std::function<void(const SessionCard&)> openInCockpit;  // none: no resume entry
    std::function<void(const QString& folder)> openFolder;
    // A drop of `text` on this card (true: accepted); the hover going on or off.
    std::function<bool(const SessionCard& target, const QString& text)> drop;
    std::function<void(const QString& sessionId, bool over)> dropHover;
  };

  SessionCardView(Actions actions, QWidget* parent = nullptr);

  const SessionCard& card() const { return card_; }
  void setCard(const SessionCard& card);
  void setConflicts(const QList<FileConflict>& conflicts);
  const QList<FileConflict>& conflicts() const { return conflicts_; }
  void setDropTarget(bool dropTarget);
  bool isDropTarget() const { return dropTarget_; }
  bool copied() const { return copied_; }

  // The card's parts, as a person reaches them (tests drive these).
  void copyAddress();
  QMenu* openMenu();
  QList<SessionCardTexts::MenuEntry> menuEntries() const;
  void pressLastMessage();
  // Where the buttons are, in the card's coordinates.
  QRect copyRect() const;
  QRect menuRect() const;
  QRect starRect() const;
  QRect lastMessageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString tooltipAt(const QPoint& at) const;
  void startDrag();
  bool folderExists() const;
  void trigger(SessionCardTexts::MenuEntry entry);

  Actions actions_;
  SessionCard card_;
  QList<FileConflict> conflicts_;
  bool dropTarget_ = false;
  bool copied_ = false;
  QPoint pressAt_;
  bool pressed_ = false;
  QPointer<QMenu> menu_;
};
