#include "cockpit/view/cockpit_key_handler.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/view/cockpit_card_focus.h"

namespace {

bool ctrlShift(Qt::KeyboardModifiers mods) {
  return (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier);
}

bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

bool editsText(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

std::optional<CardFocus::Move> arrowMove(int key) {
  switch (key) {
    case Qt::Key_Left: return CardFocus::Move::left;
    case Qt::Key_Right: return CardFocus::Move::right;
    case Qt::Key_Down: return CardFocus::Move::down;
    case Qt::Key_Up: return CardFocus::Move::up;
    default: return std::nullopt;
  }
}

}  // namespace

CockpitKeyHandler::CockpitKeyHandler(CockpitStore* store, CockpitCardFocus* focus) : store_(store), focus_(focus) {}

QByteArray CockpitKeyHandler::wordKeyBytes(int key) {
  switch (key) {
    case Qt::Key_Left: return QByteArray("\x1b" "b");
    case Qt::Key_Right: return QByteArray("\x1b" "f");
    case Qt::Key_Backspace: return QByteArray("\x1b\x7f");
    case Qt::Key_Delete: return QByteArray("\x1b" "d");
    default: return {};
  }
}

QString CockpitKeyHandler::characterOf(const QKeyEvent& event) const {
  // Qt reads Ctrl+Shift+0 as ")" on a US layout: the layout's first level says "0".
  if (firstLevelText && event.nativeScanCode() != 0)
    if (const std::optional<QString> text = firstLevelText(int(event.nativeScanCode()))) return *text;
  const int key = event.key();
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return QStringLiteral("\t");
  if (key >= 0x20 && key <= 0xff) return QString(QChar(key)).toLower();
  return {};
}

bool CockpitKeyHandler::handle(const QKeyEvent& event, QWidget* window, bool act) {
  if (!store_ || !window || !store_->layout().cockpitTabVisible() || store_->registry().sessions().isEmpty()) return false;
  // A sheet over the window has the keys.
  if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return false;
  if (zoom(event, act) || drawer(event, act)) return true;
  if (editsText(window->focusWidget())) return false;
  if (ctrlShift(event.modifiers())) return false;
  if (cycle(event, act) || wordKey(event, act)) return true;
  shiftReturn(event, act);
  return selectionKey(event, act);
}

bool CockpitKeyHandler::zoom(const QKeyEvent& event, bool act) {
  if (!ctrlShift(event.modifiers()) || (event.modifiers() & Qt::AltModifier)) return false;
  const QString c = characterOf(event);
  double size = store_->layout().terminalFontSize();
  if (c == u"=" || c == u"+")
    size += 1;
  else if (c == u"-" || c == u"_")
    size -= 1;
  else if (c == u"0")
    size = CockpitLayoutState::kDefaultFontSize;
  else
    return false;
  if (act) store_->layout().setTerminalFontSize(size);
  return true;
}

bool CockpitKeyHandler::drawer(const QKeyEvent& event, bool act) {
  if (!ctrlShift(event.modifiers()) || (event.modifiers() & Qt::AltModifier) || event.key() != Qt::Key_J) return false;
  // The key is the cockpit's in every case: passed on, the terminal would type a line feed.
  if (!act) return true;
  // The card in full view, else the card whose terminal has the keyboard.
  const std::optional<QUuid> focused = store_->layout().focused();
  const std::optional<QUuid> target = focused ? focused : store_->focus().activeTerminal();
  const CockpitSession* card = target ? store_->registry().card(*target) : nullptr;
  if (!card) return true;
  const CockpitSession* parent = store_->registry().parent(*card);
  // A child terminal has no drawer of its own: in full view the key does nothing; typed in the
  // drawer, it closes the drawer it lives in.
  if (parent) {
    if (!focused) store_->drawers().toggleTerminalDrawer(parent->id());
    return true;
  }
  store_->drawers().toggleTerminalDrawer(card->id());
  return true;
}

bool CockpitKeyHandler::cycle(const QKeyEvent& event, bool act) {
  if (!(event.modifiers() & Qt::AltModifier) || (event.modifiers() & Qt::ControlModifier)) return false;
  int step = 0;
  // Alt+Shift+Tab arrives as Backtab: it moves forward like Alt+Tab.
  if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
    step = 1;
  else if (int(event.nativeScanCode()) == kKeyLeftOfOne)
    step = -1;
  else if (const QString c = characterOf(event); c == u"\t")
    step = 1;
  else if (c == u"'" || c == u"`")
    step = -1;
  if (!step) return false;
  if (act) {
    focus_->focusedSession();  // the store's active terminal follows the keyboard first
    focus_->focusCard(store_->focus().cycle(step));
  }
  return true;
}

bool CockpitKeyHandler::wordKey(const QKeyEvent& event, bool act) {
  if (!(event.modifiers() & Qt::AltModifier) || (event.modifiers() & Qt::ControlModifier)) return false;
  const QByteArray bytes = wordKeyBytes(event.key());
  if (bytes.isEmpty()) return false;
  CockpitSession* card = focus_->focusedSession();
  if (!card || !card->terminal()) return false;
  if (act) {
    card->terminal()->send(bytes);
    store_->focus().setSelectionMode(false);
  }
  return true;
}

void CockpitKeyHandler::shiftReturn(const QKeyEvent& event, bool act) {
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (!isReturn(event.key()) || mods != Qt::ShiftModifier || !act) return;
  CockpitSession* card = focus_->focusedSession();
  if (!card || !card->terminal()) return;
  // ESC now; the Return itself goes on to the terminal.
  card->terminal()->send(QByteArrayView("\x1b", 1));
  store_->focus().setSelectionMode(false);
}

bool CockpitKeyHandler::selectionKey(const QKeyEvent& event, bool act) {
  if (!store_->focus().selectionMode()) return false;
  if (const std::optional<CardFocus::Move> move = arrowMove(event.key())) {
    // An edge with no neighbour still takes the arrow.
    if (act) {
      focus_->focusedSession();
      focus_->focusCard(store_->focus().neighbor(*move));
    }
    return true;
  }
  if (act) store_->focus().setSelectionMode(false);
  return isReturn(event.key()) || event.key() == Qt::Key_Escape;
}
