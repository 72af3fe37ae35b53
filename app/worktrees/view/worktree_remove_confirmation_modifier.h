// The confirmation dialog of a worktree removal, attached to a window: while it holds a request it
// shows a window-modal question sheet over that window, either the refusal (cards work inside the
// worktree: go-to buttons and Understood) or the confirmation (a destructive button and Cancel).
// Every button clears the request first. The destructive button looks for blocking cards again;
// if one appeared meanwhile the dialog turns into the refusal instead of removing.
#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

#include "kit/widgets/confirmation_sheet.h"
#include "worktrees/view/worktree_remove_request.h"

class CardRegistry;
class LiveMatching;
class QWidget;

class WorktreeRemoveConfirmationModifier : public QObject {
  Q_OBJECT
 public:
  WorktreeRemoveConfirmationModifier(QWidget* window, const CardRegistry& cards, const LiveMatching& live,
                                     QObject* parent = nullptr);
  ~WorktreeRemoveConfirmationModifier() override;

  // Run after a successful removal.
  std::function<void()> onRemoved;
  // Run with a blocking card's id when the user chooses to go to it.
  std::function<void(const QUuid&)> onRevealSession;

  const std::optional<WorktreeRemoveRequest>& request() const { return request_; }
  // Shows the dialog for a request, or closes it for none.
  void setRequest(const std::optional<WorktreeRemoveRequest>& request);

  // The dialog on screen, while a request is held.
  ConfirmationSheet* dialog() const { return box_; }
  // Its buttons in the order they were added (the sheet lays them out by role).
  const QList<QAbstractButton*>& buttons() const { return buttons_; }

 Q_SIGNALS:
  void requestChanged();

 private:
  void present();
  void closeBox();
  void clicked(QAbstractButton* button);
  void confirm(WorktreeRemoveRequest request);

  QPointer<QWidget> window_;
  const CardRegistry& cards_;
  const LiveMatching& live_;
  std::optional<WorktreeRemoveRequest> request_;
  QPointer<ConfirmationSheet> box_;
  QPointer<QAbstractButton> destructive_;
  QHash<QAbstractButton*, QUuid> goTo_;
  QList<QAbstractButton*> buttons_;
};
