// The one rule of the cockpit parts' published properties: assigning a value emits the property's
// change signal only when the value changes. Main thread only.
#pragma once

template <typename Owner, typename T>
void publishField(Owner* owner, T& field, const T& value, void (Owner::*signal)()) {
  if (field == value) return;
  field = value;
  Q_EMIT(owner->*signal)();
}
