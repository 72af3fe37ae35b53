// Child terminals: login shells opened in a card's folder and shown in a drawer under it, and the
// moves of selected text between a card and its drawer shells (typed as a paste, never submitted).
#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "card/selection_paste.h"
#include "kit/debug_log.h"

namespace {

constexpr int kLastNumberedChild = 99;

bool cardRunning(const CockpitSession& session) {
  return session.state().kind == CockpitSession::State::Kind::running;
}

QString stateInWords(const CockpitSession& session) {
  switch (session.state().kind) {
    case CockpitSession::State::Kind::starting: return QStringLiteral("iniciando");
    case CockpitSession::State::Kind::running: return QStringLiteral("rodando");
    case CockpitSession::State::Kind::exited: return QStringLiteral("encerrado");
  }
  return {};
}

// Types the selection into the card as a paste, cleaned by the paste rule, and records how much
// went or why nothing did.
SelectionPaste::Verdict pasteInto(CockpitSession& session, const QString& text) {
  CardTerminal* terminal = session.terminal();
  if (!terminal) return SelectionPaste::Verdict::empty;
  const SelectionPaste::Verdict verdict = SelectionPaste::typeInto(*terminal, text);
  if (verdict == SelectionPaste::Verdict::type)
    DebugLog::event(QStringLiteral("gaveta_colou"), {{QStringLiteral("chars"), QString::number(text.size())}});
  else
    DebugLog::event(QStringLiteral("gaveta_colar_recusado"),
                    {{QStringLiteral("linhas"), verdict == SelectionPaste::Verdict::multiline ? QStringLiteral("sim")
                                                                                              : QStringLiteral("nao")}});
  return verdict;
}

}  // namespace

CardDrawers::CardDrawers(CardRegistry& registry, CardFocus& focus, CockpitLayoutState& layout, CardBirths& births,
                         QObject* parent)
    : QObject(parent), cards_(registry), focus_(focus), layout_(layout), births_(births) {}

QString CardDrawers::suggestChildTerminalName(const QString& base, const QSet<QString>& taken) {
  const QString first = base + QStringLiteral("-term");
  if (!taken.contains(first)) return first;
  for (int n = 2; n <= kLastNumberedChild; ++n) {
    const QString candidate = first + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return first + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper();
}

CockpitSession* CardDrawers::topMostAncestor(CockpitSession& session) const {
  CockpitSession* current = &session;
  // A chain is only as long as the cards; the bound also ends a parent loop in a damaged file.
  for (qsizetype hops = 0; current->parentSessionId() && hops <= cards_.sessions().size(); ++hops) {
    CockpitSession* up = cards_.card(*current->parentSessionId());
    if (!up) break;
    current = up;
  }
  return current;
}

void CardDrawers::openDrawer(const QUuid& id) {
  if (terminalDrawerOpen_.contains(id)) return;
  terminalDrawerOpen_.insert(id);
  Q_EMIT terminalDrawerOpenChanged();
}

void CardDrawers::giveKeyboardTo(CockpitSession& session) {
  focus_.setActiveTerminal(session.id());
  focus_.darTecladoAo(&session, CardFocus::kKeyboardTries);
}

CockpitSession* CardDrawers::openChildTerminal(CockpitSession& parent) {
  CockpitSession::Creation creation;
  creation.cwd = parent.cwd();
  creation.name = suggestChildTerminalName(parent.localName().value_or(parent.requestedName()), births_.takenNames());
  creation.vaultIds = parent.vaultIds();
  creation.groupId = parent.launchGroupId();
  creation.program = CockpitSession::Program::shell();
  creation.ambrel = AmbrelConfig::off();
  creation.parentSessionId = parent.id();
  CockpitSession* child = births_.openFirst(new CockpitSession(creation, &cards_));
  setActiveChildTerminal(parent.id(), child->id());
  openDrawer(topMostAncestor(parent)->id());
  giveKeyboardTo(*child);
  return child;
}

void CardDrawers::selectChildTerminal(const QUuid& parentId, const QUuid& childId) {
  for (CockpitSession* child : cards_.children(parentId)) {
    if (child->id() != childId) continue;
    setActiveChildTerminal(parentId, childId);
    focus_.setActiveTerminal(childId);
    openDrawer(parentId);
    focus_.darTecladoAo(child, CardFocus::kKeyboardTries);
    return;
  }
}

bool CardDrawers::typed(CockpitSession& target, const QString& text) {
  const SelectionPaste::Verdict verdict = pasteInto(target, text);
  if (verdict == SelectionPaste::Verdict::multiline) Q_EMIT multilineSendRefused();
  return verdict == SelectionPaste::Verdict::type;
}

CockpitSession* CardDrawers::activeChild(const QUuid& id) const {
  const auto recorded = activeChildTerminal_.constFind(id);
  if (recorded != activeChildTerminal_.cend()) return cards_.card(*recorded);
  const QList<CockpitSession*> kids = cards_.children(id);
  return kids.isEmpty() ? nullptr : kids.first();
}

void CardDrawers::toggleTerminalDrawer(const QUuid& id) {
  CockpitSession* session = cards_.card(id);
  if (!session || session->parentSessionId()) return;
  if (terminalDrawerOpen_.contains(id)) {
    terminalDrawerOpen_.remove(id);
    Q_EMIT terminalDrawerOpenChanged();
    const CockpitSession* holder = focus_.activeTerminal() ? cards_.card(*focus_.activeTerminal()) : nullptr;
    if (holder && holder->parentSessionId() == id) giveKeyboardTo(*session);
    return;
  }
  openDrawer(id);
  const QList<CockpitSession*> kids = cards_.children(id);
  if (kids.isEmpty()) {
    openChildTerminal(*session);
  } else if (!activeChildTerminal_.contains(id)) {
    setActiveChildTerminal(id, kids.first()->id());
  }
  if (CockpitSession* child = activeChild(id)) giveKeyboardTo(*child);
}

bool CardDrawers::pasteSelection(CockpitSession& child) {
  CockpitSession* parentCard = cards_.parent(child);
  if (!parentCard) {
    DebugLog::event(QStringLiteral("gaveta_colar_sem_pai"), {{QStringLiteral("filho"), child.requestedName()}});
    return false;
  }
  // A finished shell's output is what one most often sends: only the parent must run.
  if (!cardRunning(*parentCard)) {
    DebugLog::event(QStringLiteral("gaveta_colar_parado"),
                    {{QStringLiteral("filho"), stateInWords(child)}, {QStringLiteral("pai"), stateInWords(*parentCard)}});
    return false;
  }
  const auto text = child.selectedText();
  if (!text || text->isEmpty()) return false;
  if (!typed(*parentCard, *text)) return false;
  giveKeyboardTo(*parentCard);
  return true;
}

bool CardDrawers::sendSelectionToChildTerminal(CockpitSession& session) {
  if (!cardRunning(session)) return false;
  const auto text = session.selectedText();
  if (!text || text->isEmpty()) return false;
  CockpitSession* child = activeChild(session.id());
  if (child && cardRunning(*child)) {
    openDrawer(topMostAncestor(session)->id());
    setActiveChildTerminal(session.id(), child->id());
  } else {
    child = openChildTerminal(session);
  }
  if (!cardRunning(*child)) return false;
  if (!typed(*child, *text)) return false;
  giveKeyboardTo(*child);
  return true;
}

std::optional<CardDrawers::ChildSelection> CardDrawers::childTerminalSelectionForPaste() const {
  CockpitSession* child = focus_.activeTerminal() ? cards_.card(*focus_.activeTerminal()) : nullptr;
  if (!child || !child->parentSessionId()) return std::nullopt;
  CockpitSession* parentCard = cards_.parent(*child);
  if (!parentCard || !cardRunning(*child) || !cardRunning(*parentCard)) return std::nullopt;
  const auto text = child->selectedText();
  if (!text || text->isEmpty()) return std::nullopt;
  // Only the drawer of the card shown in full view.
  if (!layout_.focused() || topMostAncestor(*child)->id() != *layout_.focused()) return std::nullopt;
  return ChildSelection{parentCard, *text};
}

bool CardDrawers::pasteChildSelectionToParent() {
  const auto selection = childTerminalSelectionForPaste();
  if (!selection || !cardRunning(*selection->parent)) return false;
  if (!typed(*selection->parent, selection->text)) return false;
  giveKeyboardTo(*selection->parent);
  return true;
}

bool CardDrawers::closeDrawer(const QUuid& id) {
  if (!terminalDrawerOpen_.remove(id)) return false;
  Q_EMIT terminalDrawerOpenChanged();
  return true;
}

void CardDrawers::setActiveChildTerminal(const QUuid& parentId, const std::optional<QUuid>& childId) {
  const auto current = activeChildTerminal_.constFind(parentId);
  const std::optional<QUuid> was = current != activeChildTerminal_.cend() ? std::optional<QUuid>(*current) : std::nullopt;
  if (was == childId) return;
  if (childId)
    activeChildTerminal_.insert(parentId, *childId);
  else
    activeChildTerminal_.remove(parentId);
  Q_EMIT activeChildTerminalChanged();
}

void CardDrawers::moveDrawer(const QUuid& oldId, const QUuid& newId, const std::optional<QUuid>& oldParent) {
  if (terminalDrawerOpen_.remove(oldId)) {
    terminalDrawerOpen_.insert(newId);
    Q_EMIT terminalDrawerOpenChanged();
  }
  if (const auto child = activeChildTerminal_.constFind(oldId); child != activeChildTerminal_.cend()) {
    const QUuid childId = *child;
    setActiveChildTerminal(oldId, std::nullopt);
    setActiveChildTerminal(newId, childId);
  }
  // A relaunched drawer shell stays its parent's chosen shell.
  if (oldParent && activeChildTerminal_.value(*oldParent) == oldId) setActiveChildTerminal(*oldParent, newId);
}

void CardDrawers::restoreChild(const QUuid& parent, const QUuid& child) {
  terminalDrawerOpen_.insert(parent);
  if (!activeChildTerminal_.contains(parent)) activeChildTerminal_.insert(parent, child);
}

void CardDrawers::announceRestore(const QSet<QUuid>& drawersBefore, const QHash<QUuid, QUuid>& activeChildrenBefore) {
  if (terminalDrawerOpen_ != drawersBefore) Q_EMIT terminalDrawerOpenChanged();
  if (activeChildTerminal_ != activeChildrenBefore) Q_EMIT activeChildTerminalChanged();
}
