#include "card/view/terminal_host.h"

#include <QMenu>
#include <QResizeEvent>

#include "card/card_terminal_font.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

TerminalHost::TerminalHost(CockpitSession* session, Options options, QWidget* parent)
    : QWidget(parent), session_(session), options_(std::move(options)) {
  if (!session) return;
  terminal_ = new FocusAwareTerminalView(*session->terminal(), this);
  wireMenu();
  style();
  terminal_->setGeometry(rect());
  DebugLog::event(QStringLiteral("terminal_mounted"), {{QStringLiteral("context"), options_.debugContext}});
}

TerminalHost::~TerminalHost() = default;

QSize TerminalHost::sizeThatFits(std::optional<int> width, std::optional<int> height) {
  return {width && *width >= 0 ? *width : 320, height && *height >= 0 ? *height : 200};
}

void TerminalHost::setFontSize(qreal points) {
  options_.fontSize = points;
  const QFont font = CardTerminalFont::monospaced(points);
  if (terminal_ && terminal_->terminalFont() != font) terminal_->setTerminalFont(font);
}

void TerminalHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (terminal_) terminal_->setGeometry(rect());
}

void TerminalHost::style() {
  terminal_->setThemeColors(Theme::Colors::background, Theme::Colors::textPrimary);
  terminal_->setSelectionColors(QColor::fromRgbF(1.0f, 0.714f, 0.757f, 1.0f), Qt::black);
  terminal_->setTerminalFont(CardTerminalFont::monospaced(options_.fontSize));
}

void TerminalHost::wireMenu() {
  QPointer<FocusAwareTerminalView> terminal(terminal_);
  TerminalMenuTarget* target = terminal_->menuTarget();
  if (options_.scratchpadEnabled) {
    auto onAddNote = options_.onAddNote;
    target->onAddNote = [terminal, onAddNote] {
      if (!terminal || !onAddNote) return;
      const QString selection = terminal->selectedText();
      if (!selection.trimmed().isEmpty()) onAddNote(selection);
    };
    target->onOpenNotes = options_.onOpenNotes;
  } else {
    target->onAddNote = nullptr;
    target->onOpenNotes = nullptr;
  }
  const bool enabled = options_.scratchpadEnabled;
  terminal_->menuBuilder = [terminal, enabled]() -> QMenu* {
    if (!terminal || !enabled) return nullptr;
    auto* menu = new QMenu(terminal);
    QAction* add = menu->addAction(localized(QStringLiteral("Scratchpad Add Note")));
    add->setEnabled(terminal->hasSelection());
    QObject::connect(add, &QAction::triggered, terminal->menuTarget(), &TerminalMenuTarget::addNote);
    if (!terminal->hasSelection()) menu->addAction(localized(QStringLiteral("Scratchpad Select Hint")))->setEnabled(false);
    menu->addSeparator();
    QAction* open = menu->addAction(localized(QStringLiteral("Scratchpad Open")));
    QObject::connect(open, &QAction::triggered, terminal->menuTarget(), &TerminalMenuTarget::openNotes);
    return menu;
  };
}

QMenu* TerminalHost::buildMenu() const {
  return terminal_ && terminal_->menuBuilder ? terminal_->menuBuilder() : nullptr;
}
