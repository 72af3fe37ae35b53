// Shows a card's one terminal view in some place (the grid card, the floating panel, the
// workbench drawer). It never makes a terminal: it borrows the card's, takes it from wherever it
// was, styles it and wires its context menu. When the host goes, the terminal is handed back to
// nobody rather than destroyed with it; a terminal orphaned by a rebuilt host is put back.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class CockpitSession;
class FocusAwareTerminalView;
class QMenu;

class TerminalHost : public QWidget {
  Q_OBJECT
 public:
  static constexpr int orphanCheckMs = 150;
  static constexpr int orphanRestoreMs = 550;

  struct Options {
    qreal fontSize = 13;
    bool scratchpadEnabled = false;
    std::function<void(const QString&)> onAddNote;
    std::function<void()> onOpenNotes;
    QString debugContext;
  };

  TerminalHost(CockpitSession* session, Options options, QWidget* parent = nullptr);
  ~TerminalHost() override;

  // Adjusts the font only.
  void setFontSize(qreal points);
  QSize sizeHint() const override { return {320, 200}; }
  // The proposed size with 320 x 200 standing in for a missing dimension.
  static QSize sizeThatFits(std::optional<int> width, std::optional<int> height);

  FocusAwareTerminalView* terminal() const { return terminal_; }
  // The context menu as the terminal would show it now (none without the scratchpad).
  QMenu* buildMenu() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void style();
  void wireMenu();
  void startOrphanGuard();

  QPointer<CockpitSession> session_;
  QPointer<FocusAwareTerminalView> terminal_;
  Options options_;
};
