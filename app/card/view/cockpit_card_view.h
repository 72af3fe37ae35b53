// One card of the cockpit grid, in its least form: a header with the card's display name (a drag
// of the header carries "move:" and the card id), the card's terminal at the store's font size and,
// once the process has ended, what ended it. The three drag states show as the border. The grid
// keeps one of these per card id for the card's whole life and only moves and resizes it.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CockpitSession;
class CockpitStore;
class QLabel;
class TerminalHost;

class CockpitCardView : public QWidget {
  Q_OBJECT
 public:
  CockpitCardView(CockpitSession* session, CockpitStore* store, QWidget* parent = nullptr);

  CockpitSession* session() const { return session_; }
  TerminalHost* host() const { return host_; }

  // The proposed size; none takes whatever the parent gives.
  void setProposedSize(std::optional<double> width, std::optional<double> height);
  std::optional<double> proposedWidth() const { return width_; }
  std::optional<double> proposedHeight() const { return height_; }

  bool isDropTarget() const { return isDropTarget_; }
  bool isCandidate() const { return isCandidate_; }
  bool isDragging() const { return isDragging_; }
  void setDragStates(bool dropTarget, bool candidate, bool dragging);

  // Runs when a drag of the header begins.
  std::function<void()> onDragStart;
  // Runs with the drag's result once the drag ends (when the drag loop returns).
  std::function<void()> onDragEnd;

  // title, the resolved live session's name, localName, requestedName: the first one set.
  static QString displayName(const CockpitSession& session, const CockpitStore& store);
  // The ended-process label; empty while the process runs or starts.
  static QString stateLabel(const CockpitSession& session);
  QString shownName() const;
  QString shownState() const;

  // Takes the overlay and keeps it over the bottom of the terminal area, at full width, raised.
  void setPendingOverlay(QWidget* overlay);

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  void beginDrag();

  QPointer<CockpitSession> session_;
  QPointer<CockpitStore> store_;
  QWidget* header_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* state_ = nullptr;
  TerminalHost* host_ = nullptr;
  std::optional<double> width_;
  std::optional<double> height_;
  bool isDropTarget_ = false;
  bool isCandidate_ = false;
  bool isDragging_ = false;
  std::optional<QPoint> pressAt_;
};
