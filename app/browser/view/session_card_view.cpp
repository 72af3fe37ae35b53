#include "browser/view/session_card_view.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>

#include "browser/view/session_card_painter.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/plain_tooltip.h"

using SessionCardTexts::MenuEntry;

namespace {

// The menu's entries and where they are on screen, for desktop tests to click.
void logMenu(QMenu* menu) {
  DebugLog::Fields fields;
  int i = 0;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
    fields.append({QStringLiteral("entry%1").arg(i), action->text()});
    fields.append({QStringLiteral("at%1").arg(i++), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
  }
  DebugLog::event(QStringLiteral("sessions_card_menu"), fields);
}

}  // namespace

SessionCardView::SessionCardView(Actions actions, QWidget* parent) : QWidget(parent), actions_(std::move(actions)) {
  setAcceptDrops(true);
  setMouseTracking(true);
  setFixedHeight(kHeight);
}

void SessionCardView::setCard(const SessionCard& card) {
  if (card == card_) return;
  if (card.sessionId != card_.sessionId) {
    // A recycled card shows another session: its menu was about the last one.
    copied_ = false;
    if (menu_) menu_->close();
  }
  card_ = card;
  update();
}

void SessionCardView::setConflicts(const QList<FileConflict>& conflicts) {
  if (conflicts == conflicts_) return;
  conflicts_ = conflicts;
  update();
}

void SessionCardView::setDropTarget(bool dropTarget) {
  if (dropTarget == dropTarget_) return;
  dropTarget_ = dropTarget;
  update();
}

QRect SessionCardView::copyRect() const { return card_.address() ? SessionCardPainter::copyRect(rect()) : QRect(); }
QRect SessionCardView::menuRect() const { return SessionCardPainter::menuRect(rect()); }
QRect SessionCardView::starRect() const { return card_.isFavorite ? SessionCardPainter::starRect(rect(), card_) : QRect(); }
QRect SessionCardView::lastMessageRect() const { return SessionCardPainter::lastMessageRect(rect(), card_); }

void SessionCardView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  SessionCardPainter::paint(painter, rect(), {card_, conflicts_, dropTarget_, copied_});
}

// The address captured now is copied exactly; each copy's reset comes 1.4 s after it, uncancelled.
void SessionCardView::copyAddress() {
  const auto address = card_.address();
  if (!address) return;
  QApplication::clipboard()->clear();
  QApplication::clipboard()->setText(*address);
  copied_ = true;
  update();
  QPointer<SessionCardView> self(this);
  QTimer::singleShot(kCopyResetMs, this, [self] {
    if (!self) return;
    self->copied_ = false;
    self->update();
  });
}

bool SessionCardView::folderExists() const {
  const QString folder = card_.cwd();
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

QList<MenuEntry> SessionCardView::menuEntries() const {
  return SessionCardTexts::menuEntries(card_, bool(actions_.openInCockpit), folderExists());
}

QMenu* SessionCardView::openMenu() {
  if (menu_) menu_->close();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("sessions.cardMenu"));
  for (const MenuEntry entry : menuEntries()) {
    menu->addAction(SessionCardTexts::menuText(entry, card_), this, [this, entry] { trigger(entry); });
    if (entry == MenuEntry::resume) menu->addSeparator();
  }
  menu_ = menu;
  menu->popup(mapToGlobal(menuRect().bottomLeft()));
  QTimer::singleShot(0, menu, [menu] { logMenu(menu); });
  return menu;
}

// Each entry acts on the card as it is when chosen: a tick may have changed it meanwhile.
void SessionCardView::trigger(MenuEntry entry) {
  const SessionCard card = card_;
  const auto call = [&card](const std::function<void(const SessionCard&)>& action) {
    if (action) action(card);
  };
  switch (entry) {
    case MenuEntry::resume: return call(actions_.openInCockpit);
    case MenuEntry::analyze: return call(actions_.analyze);
    case MenuEntry::favorite: return call(actions_.toggleFavorite);
    case MenuEntry::rename: return call(actions_.rename);
    case MenuEntry::hide: return call(actions_.toggleHidden);
    case MenuEntry::openFolder:
      // The folder is looked at again: only a directory is handed to the opener.
      if (folderExists() && actions_.openFolder) actions_.openFolder(QDir(card.cwd()).absolutePath());
      return;
  }
}

void SessionCardView::pressLastMessage() {
  if (card_.lastMessage && actions_.openTranscript) actions_.openTranscript(card_);
}

QString SessionCardView::tooltipAt(const QPoint& at) const {
  if (SessionCardPainter::dotRect(rect()).adjusted(-3, -3, 3, 3).contains(at)) return SessionCardTexts::dotHelp(card_);
  if (starRect().contains(at)) return localized(QStringLiteral("Session Unfavorite"));
  if (copyRect().contains(at)) return localized(QStringLiteral("Session Copy Name"));
  if (menuRect().contains(at)) return localized(QStringLiteral("Session Actions"));
  if (lastMessageRect().contains(at)) return localized(QStringLiteral("Session Last Message Help"));
  if (SessionCardPainter::conflictRect(rect(), card_, !conflicts_.isEmpty()).contains(at))
    return SessionCardTexts::conflictTooltip(conflicts_);
  if (SessionCardTexts::footer(card_) == SessionCardTexts::Footer::notAddressable &&
      SessionCardPainter::footerRect(rect()).contains(at))
    return localized(QStringLiteral("Session Not Addressable Help"));
  return {};
}

bool SessionCardView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString text = tooltipAt(help->pos());
  if (text.isEmpty()) {
    QToolTip::hideText();
    event->ignore();
  } else {
    // Outside texts (needs, details, paths) as plain text.
    QToolTip::showText(help->globalPos(), PlainTooltip::of(text), this);
  }
  return true;
}

void SessionCardView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressAt_ = event->position().toPoint();
  pressed_ = true;
}

void SessionCardView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
  pressed_ = false;
  startDrag();
}

void SessionCardView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  const QPoint at = event->position().toPoint();
  if (starRect().contains(at)) {
    if (actions_.toggleFavorite) actions_.toggleFavorite(card_);
  } else if (copyRect().contains(at)) {
    copyAddress();
  } else if (menuRect().contains(at)) {
    openMenu();
  } else if (lastMessageRect().contains(at)) {
    pressLastMessage();
  }
}

void SessionCardView::startDrag() {
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setText(card_.sessionId);
  drag->setMimeData(data);
  const QFont font = DisplayFonts::system(11);
  const QString name = QFontMetrics(font).elidedText(OutsideText::oneLine(card_.displayName(), SessionCardTexts::kLineChars), Qt::ElideRight, 240);
  QPixmap preview(QFontMetrics(font).horizontalAdvance(name) + 12, 20);
  preview.fill(Qt::transparent);
  QPainter painter(&preview);
  painter.setFont(font);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(preview.rect(), Qt::AlignCenter, name);
  painter.end();
  drag->setPixmap(preview);
  drag->exec(Qt::CopyAction);
}

void SessionCardView::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasText()) return event->ignore();
  event->acceptProposedAction();
  if (actions_.dropHover) actions_.dropHover(card_.sessionId, true);
}

void SessionCardView::dragLeaveEvent(QDragLeaveEvent*) {
  if (actions_.dropHover) actions_.dropHover(card_.sessionId, false);
}

void SessionCardView::dropEvent(QDropEvent* event) {
  if (actions_.dropHover) actions_.dropHover(card_.sessionId, false);
  const bool accepted = actions_.drop && actions_.drop(card_, event->mimeData()->text());
  if (accepted)
    event->acceptProposedAction();
  else
    event->ignore();
}
