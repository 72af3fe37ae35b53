#include "cockpit/view/cockpit_scroll_router.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_focus.h"

CockpitScrollRouter::CockpitScrollRouter(CockpitStore* store)
    : altHeld([] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier); }), store_(store) {}

int CockpitScrollRouter::verticalDelta(const QWheelEvent& event) {
  const QPoint delta = event.angleDelta();
  if (delta.y() == 0 && (event.modifiers() & Qt::AltModifier)) return delta.x();
  return delta.y();
}

void CockpitScrollRouter::scrollBy(QAbstractScrollArea* area, const QWheelEvent& event) {
  if (!area) return;
  QScrollBar* bar = area->verticalScrollBar();
  const int steps =
      verticalDelta(event) * bar->singleStep() * QApplication::wheelScrollLines() / QWheelEvent::DefaultDeltasPerStep;
  bar->setValue(bar->value() - steps);
}

QAbstractScrollArea* CockpitScrollRouter::gridUnder(QWidget* hit) {
  QAbstractScrollArea* outermost = nullptr;
  for (QWidget* widget = hit; widget; widget = widget->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) outermost = area;
    if (widget->isWindow()) break;
  }
  return outermost;
}

QAbstractScrollArea* CockpitScrollRouter::mainGrid(QWidget* window) {
  if (!window) return nullptr;
  QAbstractScrollArea* best = nullptr;
  qint64 bestArea = -1;
  // findChildren lists a parent before its children, so an area inside a kept one is skipped.
  for (QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>()) {
    if (!area->isVisible()) continue;
    bool nested = false;
    for (QWidget* up = area->parentWidget(); up && up != window; up = up->parentWidget())
      if (qobject_cast<QAbstractScrollArea*>(up)) nested = true;
    if (nested) continue;
    const qint64 size = qint64(area->width()) * area->height();
    if (size > bestArea) {
      best = area;
      bestArea = size;
    }
  }
  return best;
}

bool CockpitScrollRouter::gridWanted(const QWheelEvent& event) const {
  return (store_ && store_->focus().optionScrollOverlay()) || (event.modifiers() & Qt::AltModifier) || (altHeld && altHeld());
}

void CockpitScrollRouter::passToTerminal(QWidget* hit) {
  for (QWidget* widget = hit; widget; widget = widget->parentWidget())
    if (auto* terminal = qobject_cast<FocusAwareTerminalView*>(widget)) {
      terminal->liberarRodaPorUmEvento();
      return;
    }
}

bool CockpitScrollRouter::handle(const QWheelEvent& event, QWidget* hit, QWidget* window) {
  const bool wanted = gridWanted(event);
  QAbstractScrollArea* target = gridUnder(hit);
  if (!target) target = mainGrid(window);
  const Qt::ScrollPhase phase = event.phase();
  if (phase == Qt::NoScrollPhase) {
    if (wanted && target) {
      scrollBy(target, event);
      return true;
    }
    passToTerminal(hit);
    return false;
  }
  if (phase == Qt::ScrollBegin)
    gestureGrid_ = wanted ? target : nullptr;
  else if (!gestureGrid_ && wanted)
    gestureGrid_ = target;
  if (gestureGrid_) {
    scrollBy(gestureGrid_, event);
    if (phase == Qt::ScrollEnd) gestureGrid_ = nullptr;
    return true;
  }
  passToTerminal(hit);
  return false;
}
