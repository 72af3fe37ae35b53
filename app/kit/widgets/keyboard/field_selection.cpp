#include "kit/widgets/keyboard/field_selection.h"

#include <QLineEdit>

namespace FieldSelection {

void selectWhole(QLineEdit& field) {
  const int length = int(field.text().size());
  // A selection made backwards from the end leaves the cursor, and so the scroll, at the start.
  field.setSelection(length, -length);
}

}  // namespace FieldSelection
