// The small pieces the worktree sheets and dialogs build from: a wrapping plain-text label in a
// font and colour, and a button named after its text key that never acts as the dialog's default
// (Return belongs to the sheets' text fields), and the sheets' plain cancel button.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/superficie_de_clique.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace WorktreeSheetParts {

inline QLabel* label(QWidget* parent, const QFont& font, const QColor& color, const QString& text = {}) {
  QLabel* made = PlainLabel::create(parent, font);
  made->setText(text);
  made->setWordWrap(true);
  PlainLabel::setTextColor(made, color);
  return made;
}

inline QPushButton* button(QWidget* parent, const QString& key) {
  auto* made = new QPushButton(localized(key), parent);
  made->setObjectName(key);
  made->setAutoDefault(false);
  made->setDefault(false);
  return made;
}

// The sheets' cancel button: "Session Drop Cancel", a plain click surface in the tertiary text
// colour, named after its key.
inline QAbstractButton* cancelButton(QWidget* parent) {
  return SuperficieDeClique::plainText(localized(QStringLiteral("Session Drop Cancel")), Theme::Colors::textTertiary,
                                       parent->font(), parent, QStringLiteral("Session Drop Cancel"));
}

}  // namespace WorktreeSheetParts
