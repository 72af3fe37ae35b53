// One session card of the cockpit: a rounded panel around the card's live terminal, with the
// header above it and the footer below. Its surface, border, glow and the terminal's veil show
// the card's state (supervised and cold, keyboard, drag and drop, pending decision, group,
// working). The widget reaches `kMargin` past the grid's plan rectangle on every side and paints
// its panel inset by that margin, so that the glow has room. The grid and the full view keep one
// of these per card id for the card's whole life; changes of the session or of the cockpit's
// parts update its pieces, coalesced to one pass per turn of the event loop.
#pragma once

#include "kit/theme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "cockpit/card_view_parts.h"

class CockpitCardFooter;
class CockpitCardHeader;
class CardTitles;
class CockpitSession;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class SessionTerminalDrawer;
class TerminalDrawerStrip;
class TerminalFloatedPlaceholder;
class TerminalHost;

class AgentCliMissingPanel;
class CardApplyConfirmation;
class CardGuardConfirmation;
class CardScratchpad;

class CockpitCardView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMargin = 6;
  static constexpr int kPadding = 8;
  static constexpr qreal kRadius = 12;
  static constexpr qreal kTerminalRadius = 8;
  static constexpr int kCompactOverlayHeight = 340;

  CockpitCardView(CockpitSession* session, const CardViewParts& parts, QWidget* parent = nullptr);
  ~CockpitCardView() override;

  CockpitSession* session() const { return session_; }
  TerminalHost* host() const { return host_; }
  CockpitCardHeader* header() const { return header_; }
  CockpitCardFooter* footer() const { return footer_; }
  QWidget* terminalArea() const { return terminalArea_; }
  // The drawer strip and the open drawer of a top-level card; none on a drawer shell's card.
  TerminalDrawerStrip* drawerStrip() const { return strip_; }
  SessionTerminalDrawer* drawer() const { return drawer_; }

  // The grid cell's size; none in full view.
  void setProposedSize(std::optional<double> width, std::optional<double> height);
  std::optional<double> proposedWidth() const { return width_; }
  std::optional<double> proposedHeight() const { return height_; }

  bool isDropTarget() const { return isDropTarget_; }
  bool isCandidate() const { return isCandidate_; }
  bool isDragging() const { return isDragging_; }
  void setDragStates(bool dropTarget, bool candidate, bool dragging);

  // Runs when a drag of the header begins, just before the drag loop.
  std::function<void()> onDragStart;
  // Runs once the drag loop returns.
  std::function<void()> onDragEnd;

  // The pending-decision overlay: owned, kept over the bottom of the terminal area at full
  // width, above the terminal; null removes it.
  void setPendingOverlay(QWidget* overlay);
  QWidget* pendingOverlay() const { return pendingOverlay_; }

  // title, the resolved live session's name, localName, requestedName: the first one set.
  static QString displayName(const CockpitSession& session, const CardTitles& titles);
  // The footer's state text; empty while the process runs or starts.
  static QString stateLabel(const CockpitSession& session);
  QString shownName() const;
  QString shownState() const;

  // Leaves full view when this card is the focused one, else enters it.
  void toggleFullView();
  // The close button: an exited card closes at once, a running one asks.
  void requestClose();
  QWidget* openDialog() const { return dialog_; }
  // The restart that makes changed vaults or model take effect, asked while the card settings' apply
  // prompt names this card.
  CardApplyConfirmation* applyConfirmation() const { return applyConfirmation_; }
  // The question before a supervised card's held submit goes out.
  CardGuardConfirmation* guardConfirmation() const { return guardConfirmation_; }
  // The note and capture sheets the terminal's menu opens.
  CardScratchpad* scratchpad() const { return scratchpad_; }
  // Shown in the terminal area while the agent program could not be found.
  AgentCliMissingPanel* cliMissingPanel() const { return cliMissing_; }

  bool supervised() const;
  bool cold() const { return cold_; }
  bool dimmed() const;
  bool working() const { return working_; }
  // Runs the coalesced pass now (tests and readers that must see the latest state).
  void flush();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Part : unsigned { headerPart = 1, badgesPart = 2, statePart = 4, tickPart = 8, lookPart = 16, terminalPart = 32, barsPart = 64, drawerPart = 128, allParts = 255 };
  void build();
  void connectInputs();
  void schedule(unsigned parts);
  void refreshLook();
  void refreshTerminal();
  void refreshDrawer();
  void placeOverlays();
  void paintGlow(QPainter& painter, const QRectF& panel);

  // What the frame, the chrome and the terminal's decoration are drawn from.
  struct Look {
    bool supervised = false;
    bool cold = false;
    bool working = false;
    bool dimmed = false;
    bool dropHovering = false;
    bool keyboardSelection = false;
    bool decisionPending = false;
    std::optional<QColor> group;
    const QWidget* terminal = nullptr;  // a new terminal view takes the decoration afresh
    ColorScheme scheme = ColorScheme::light;  // the resolved colours change with it
    bool operator==(const Look&) const = default;
  };

  QPointer<CockpitSession> session_;
  CardViewParts parts_;
  std::optional<Look> look_;
  CockpitCardHeader* header_ = nullptr;
  QWidget* terminalArea_ = nullptr;
  QStackedLayout* terminalStack_ = nullptr;
  TerminalHost* host_ = nullptr;
  TerminalFloatedPlaceholder* placeholder_ = nullptr;
  AgentCliMissingPanel* cliMissing_ = nullptr;
  QPushButton* sendSelection_ = nullptr;
  QWidget* pendingOverlay_ = nullptr;
  CockpitCardFooter* footer_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  TerminalDrawerStrip* strip_ = nullptr;
  SessionTerminalDrawer* drawer_ = nullptr;
  QPointer<QWidget> dialog_;
  CardApplyConfirmation* applyConfirmation_ = nullptr;
  CardGuardConfirmation* guardConfirmation_ = nullptr;
  CardScratchpad* scratchpad_ = nullptr;
  std::optional<double> width_;
  std::optional<double> height_;
  bool isDropTarget_ = false;
  bool isCandidate_ = false;
  bool isDragging_ = false;
  bool cold_ = false;
  bool working_ = false;
  unsigned pending_ = 0;
  bool passQueued_ = false;
};
