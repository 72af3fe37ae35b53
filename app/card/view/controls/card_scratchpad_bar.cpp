#include "card/view/controls/card_scratchpad_bar.h"

#include <QHBoxLayout>

#include "card/cockpit_session.h"
#include "card/view/controls/card_bar_button_look.h"
#include "card/view/controls/card_control_toast.h"
#include "kit/localization_manager.h"
#include "kit/widgets/icon_button.h"

CardScratchpadBar::CardScratchpadBar(CockpitSession* session, QWidget* parent) : QWidget(parent), session_(session) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  open_ = new IconButton(QStringLiteral("text.alignleft"), localized(QStringLiteral("Scratchpad Open")),
                         cardBarButtonLook(), this);
  open_->onClick = [this] { abrirNotas(); };
  row->addWidget(open_);
  capture_ = new IconButton(QStringLiteral("text.badge.plus"), QString(), cardBarButtonLook(), this);
  capture_->onClick = [this] { capturarSelecao(); };
  row->addWidget(capture_);
  refresh();
}

void CardScratchpadBar::refresh() {
  const bool selected = session_ && session_->hasSelection();
  capture_->setEnabled(selected);
  capture_->setToolTip(localized(selected ? QStringLiteral("Scratchpad Capture Help")
                                          : QStringLiteral("Scratchpad Capture Disabled Help")));
}

void CardScratchpadBar::abrirNotas() {
  if (session_ && onOpenNotes) onOpenNotes();
}

void CardScratchpadBar::capturarSelecao() {
  if (!session_) return;
  const std::optional<QString> text = session_->selectedText();
  if (!text || text->isEmpty()) {
    CardControlToast::error(localized(QStringLiteral("Scratchpad Selection Gone")));
    return;
  }
  if (onCapture) onCapture(*text);
}
