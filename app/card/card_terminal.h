// A card's terminal: the agent or shell process, its screen and scrollback (a TerminalSession),
// and what the cockpit needs of it apart from any view: typing on behalf of the user or the
// agent (bracketed when the program asked for it), the one write path where a supervised card's
// slash-command guard sits and the card learns of a submit, the selection and the drop hover of
// its views, and whether a focused object lies in one of them. Created and owned by its card for
// the card's whole life; the views that show it (grid card, float, drawer) attach and go as they
// please, and the process keeps running. Main thread only.
#pragma once

#include <QList>
#include <QPointer>
#include <QSize>
#include <functional>
#include <optional>
#include <utility>

#include "card/card_submit_guard.h"
#include "platform/terminal/terminal_selection.h"
#include "platform/terminal/terminal_session.h"
#include "tendrel/tendrel_command.h"
#include "tendrel/tendrel_line_buffer.h"

class CardTerminal : public TerminalSession {
  Q_OBJECT
 public:
  // The size the terminal has, in pixels of its font, until a view shows it.
  static constexpr QSize kUnviewedPixels{640, 400};

  explicit CardTerminal(QObject* parent = nullptr);
  ~CardTerminal() override;

  std::function<void()> onUserSubmit;
  // Asked before a submit reaches the process; true holds it. Set for supervised cards only.
  CardSubmitGuard::Ask onSubmitGuard;

  // The one write path: every byte typed, pasted or sent from code.
  void send(QByteArrayView data) override;
  // Types text without a carriage return, bracketed when the program asked for bracketed paste.
  void typeDropped(const QString& text);
  // typeDropped, then one carriage return after `submitAfter` seconds.
  void typeUserText(const QString& text, double submitAfter);
  // Emulator reset, guard line emptied, authorisation withdrawn, drop hover off.
  void releaseSleepResources();

  // The next submit passes the guard unasked (the card's confirmation and keep-warm pings).
  void authorizeNextSubmit() { guard_.authorizeNextSubmit(); }
  void clearGuardLine() { guard_.clearLine(); }
  const QString& guardLine() const { return guard_.line(); }
  TendrelLineBuffer::MenuReading readMenu() const { return guard_.readMenu(); }

  // What a view has selected (an inactive selection: nothing). The latest active selection of
  // any view is the card's.
  void setSelection(const QObject* view, const TerminalSelection& selection);
  bool hasSelection() const { return !selections_.isEmpty(); }
  QString selectedText() const;

  // A drag that the terminal would take hovers over one of its views.
  void setDropHovering(bool hovering);
  bool dropHovering() const { return dropHovering_; }

  // Whether `responder` is one of the attached views or lies inside one (see TerminalFocus).
  bool contains(const QObject* responder) const;

 Q_SIGNALS:
  void selectionChanged(bool active);
  void dropHoverChanged(bool hovering);

 private:
  void dropSelectionsOfGoneViews();

  CardSubmitGuard guard_;
  QList<std::pair<QPointer<const QObject>, TerminalSelection>> selections_;  // active ones, latest last
  bool dropHovering_ = false;
};
