// Child terminals: login shells opened in a card's folder and shown in a drawer under it, and the
// moves of selected text between a card and its drawer shells (typed as a paste, never submitted).
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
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

// Types the text into the card as a paste and records how much went.
void pasteInto(CockpitSession& session, const QString& text) {
  session.terminal()->typeDropped(text);
  DebugLog::event(QStringLiteral("gaveta_colou"), {{QStringLiteral("chars"), QString::number(text.size())}});
}

}  // namespace

QString CockpitStore::suggestChildTerminalName(const QString& base, const QSet<QString>& taken) {
  const QString first = base + QStringLiteral("-term");
  if (!taken.contains(first)) return first;
  for (int n = 2; n <= kLastNumberedChild; ++n) {
    const QString candidate = first + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return first + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper();
}

CockpitSession* CockpitStore::topMostAncestor(CockpitSession& session) const {
  CockpitSession* current = &session;
  // A chain is only as long as the cards; the bound also ends a parent loop in a damaged file.
  for (qsizetype hops = 0; current->parentSessionId() && hops <= sessions_.size(); ++hops) {
    CockpitSession* up = card(*current->parentSessionId());
    if (!up) break;
    current = up;
  }
  return current;
}

void CockpitStore::openDrawer(const QUuid& id) {
  if (terminalDrawerOpen_.contains(id)) return;
  terminalDrawerOpen_.insert(id);
  Q_EMIT terminalDrawerOpenChanged();
}

void CockpitStore::giveKeyboardTo(CockpitSession& session) {
  setActiveTerminal(session.id());
  darTecladoAo(&session, kKeyboardTries);
}

CockpitSession* CockpitStore::openChildTerminal(CockpitSession& parent) {
  CockpitSession::Creation creation;
  creation.cwd = parent.cwd();
  creation.name = suggestChildTerminalName(parent.localName().value_or(parent.requestedName()), takenNames());
  creation.vaultIds = parent.vaultIds();
  creation.groupId = parent.launchGroupId();
  creation.program = CockpitSession::Program::shell();
  creation.ambrel = AmbrelConfig::off();
  creation.parentSessionId = parent.id();
  CockpitSession* child = openFirst(new CockpitSession(creation, this));
  setActiveChildTerminal(parent.id(), child->id());
  openDrawer(topMostAncestor(parent)->id());
  giveKeyboardTo(*child);
  return child;
}

void CockpitStore::closeChildTerminal(CockpitSession& child) {
  if (!child.parentSessionId()) return;
  const QUuid parentId = *child.parentSessionId();
  close(child);
  if (children(parentId).isEmpty() && terminalDrawerOpen_.remove(parentId)) Q_EMIT terminalDrawerOpenChanged();
}

void CockpitStore::selectChildTerminal(const QUuid& parentId, const QUuid& childId) {
  for (CockpitSession* child : children(parentId)) {
    if (child->id() != childId) continue;
    setActiveChildTerminal(parentId, childId);
    setActiveTerminal(childId);
    openDrawer(parentId);
    darTecladoAo(child, kKeyboardTries);
    return;
  }
}

CockpitSession* CockpitStore::activeChild(const QUuid& id) const {
  const auto recorded = activeChildTerminal_.constFind(id);
  if (recorded != activeChildTerminal_.cend()) return card(*recorded);
  const QList<CockpitSession*> kids = children(id);
  return kids.isEmpty() ? nullptr : kids.first();
}

void CockpitStore::toggleTerminalDrawer(const QUuid& id) {
  CockpitSession* session = card(id);
  if (!session || session->parentSessionId()) return;
  if (terminalDrawerOpen_.contains(id)) {
    terminalDrawerOpen_.remove(id);
    Q_EMIT terminalDrawerOpenChanged();
    const CockpitSession* holder = activeTerminal_ ? card(*activeTerminal_) : nullptr;
    if (holder && holder->parentSessionId() == id) giveKeyboardTo(*session);
    return;
  }
  openDrawer(id);
  const QList<CockpitSession*> kids = children(id);
  if (kids.isEmpty()) {
    openChildTerminal(*session);
  } else if (!activeChildTerminal_.contains(id)) {
    setActiveChildTerminal(id, kids.first()->id());
  }
  if (CockpitSession* child = activeChild(id)) giveKeyboardTo(*child);
}

bool CockpitStore::pasteSelection(CockpitSession& child) {
  CockpitSession* parentCard = parent(child);
  if (!parentCard) {
    DebugLog::event(QStringLiteral("gaveta_colar_sem_pai"), {{QStringLiteral("filho"), child.requestedName()}});
    return false;
  }
  if (!cardRunning(child) || !cardRunning(*parentCard)) {
    DebugLog::event(QStringLiteral("gaveta_colar_parado"),
                    {{QStringLiteral("filho"), stateInWords(child)}, {QStringLiteral("pai"), stateInWords(*parentCard)}});
    return false;
  }
  const auto text = child.selectedText();
  if (!text || text->isEmpty()) return false;
  pasteInto(*parentCard, *text);
  giveKeyboardTo(*parentCard);
  return true;
}

bool CockpitStore::sendSelectionToChildTerminal(CockpitSession& session) {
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
  pasteInto(*child, *text);
  giveKeyboardTo(*child);
  return true;
}

std::optional<CockpitStore::ChildSelection> CockpitStore::childTerminalSelectionForPaste() const {
  CockpitSession* child = activeTerminal_ ? card(*activeTerminal_) : nullptr;
  if (!child || !child->parentSessionId()) return std::nullopt;
  CockpitSession* parentCard = parent(*child);
  if (!parentCard || !cardRunning(*child) || !cardRunning(*parentCard)) return std::nullopt;
  const auto text = child->selectedText();
  if (!text || text->isEmpty()) return std::nullopt;
  // Only the drawer of the card shown in full view.
  if (!focused_ || topMostAncestor(*child)->id() != *focused_) return std::nullopt;
  return ChildSelection{parentCard, *text};
}

bool CockpitStore::pasteChildSelectionToParent() {
  const auto selection = childTerminalSelectionForPaste();
  if (!selection || !cardRunning(*selection->parent)) return false;
  pasteInto(*selection->parent, selection->text);
  giveKeyboardTo(*selection->parent);
  return true;
}
