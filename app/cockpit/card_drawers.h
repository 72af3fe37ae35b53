// Child terminals: login shells opened in a card's folder and shown in a drawer under it, which
// drawers are open, which shell each card last chose, and the moves of selected text between a
// card and its drawer shells (typed as a paste, never submitted).
//
// Main thread only. `terminalDrawerOpen` and `activeChildTerminal` notify on every change (a
// restore's changes once each).
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

class CardBirths;
class CardFocus;
class CardRegistry;
class CockpitLayoutState;
class CockpitSession;

class CardDrawers : public QObject {
  Q_OBJECT
 public:
  // What the selection-grab command would paste from a drawer shell into its parent.
  struct ChildSelection {
    CockpitSession* parent = nullptr;
    QString text;
  };

  CardDrawers(CardRegistry& registry, CardFocus& focus, CockpitLayoutState& layout, CardBirths& births,
              QObject* parent = nullptr);

  const QSet<QUuid>& terminalDrawerOpen() const { return terminalDrawerOpen_; }
  const QHash<QUuid, QUuid>& activeChildTerminal() const { return activeChildTerminal_; }

  CockpitSession* openChildTerminal(CockpitSession& parent);
  void selectChildTerminal(const QUuid& parentId, const QUuid& childId);
  void toggleTerminalDrawer(const QUuid& id);
  CockpitSession* activeChild(const QUuid& id) const;
  static QString suggestChildTerminalName(const QString& base, const QSet<QString>& taken);
  // The text moves are typed as a paste and never submitted (card/selection_paste.h); each
  // returns whether it typed.
  bool pasteSelection(CockpitSession& child);
  bool sendSelectionToChildTerminal(CockpitSession& card);
  std::optional<ChildSelection> childTerminalSelectionForPaste() const;
  bool pasteChildSelectionToParent();
  CockpitSession* topMostAncestor(CockpitSession& session) const;

  void openDrawer(const QUuid& id);
  // True when the drawer was open.
  bool closeDrawer(const QUuid& id);
  void setActiveChildTerminal(const QUuid& parentId, const std::optional<QUuid>& childId);
  // A relaunch: the drawer and the chosen shells of `oldId` pass to `newId`; `oldParent` is the
  // relaunched card's own parent, whose chosen shell it stays.
  void moveDrawer(const QUuid& oldId, const QUuid& newId, const std::optional<QUuid>& oldParent);
  // A restore lists `child` under `parent` without telling anyone; announceRestore then tells what
  // changed since `drawersBefore` and `activeChildrenBefore`.
  void restoreChild(const QUuid& parent, const QUuid& child);
  void announceRestore(const QSet<QUuid>& drawersBefore, const QHash<QUuid, QUuid>& activeChildrenBefore);

 Q_SIGNALS:
  void terminalDrawerOpenChanged();
  void activeChildTerminalChanged();
  // A move refused because its text held a line break and the receiving program reads raw input.
  void multilineSendRefused();

 private:
  friend struct CockpitStoreProbe;
  void giveKeyboardTo(CockpitSession& session);
  bool typed(CockpitSession& target, const QString& text);

  CardRegistry& cards_;
  CardFocus& focus_;
  CockpitLayoutState& layout_;
  CardBirths& births_;
  QSet<QUuid> terminalDrawerOpen_;
  QHash<QUuid, QUuid> activeChildTerminal_;
};
