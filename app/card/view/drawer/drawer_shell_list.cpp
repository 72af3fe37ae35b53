#include "card/view/drawer/drawer_shell_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "card/cockpit_session.h"
#include "card/view/drawer/drawer_button_look.h"
#include "card/view/drawer/drawer_shell_row.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"

namespace {

// The new-shell plus's symbol size.
constexpr qreal kNewShellSymbol = 10;

QString shellName(const CockpitSession& child) { return child.localName().value_or(child.requestedName()); }

}  // namespace

DrawerShellList::DrawerShellList(CockpitSession* parent, Parts parts, QWidget* widgetParent)
    : QWidget(widgetParent), parent_(parent), parts_(std::move(parts)) {
  setObjectName(QStringLiteral("drawerShellList"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->setContentsMargins(8, 4, 8, 4);
  title_ = PlainLabel::create(this, DisplayFonts::system(10, QFont::DemiBold));
  title_->setText(localized(QStringLiteral("Terminal Drawer List Title")));
  header->addWidget(title_);
  header->addStretch(1);
  plus_ = new IconButton(QStringLiteral("plus"), localized(QStringLiteral("Terminal Drawer New")),
                         drawerButtonLook(kNewShellSymbol, QColor(), QColor()), this);
  plus_->onClick = [this] {
    later([this] {
      if (parent_ && parts_.drawers) parts_.drawers->openChildTerminal(*parent_);
    });
  };
  header->addWidget(plus_);
  column->addLayout(header);
  divider_ = new QWidget(this);
  divider_->setFixedHeight(1);
  divider_->setAutoFillBackground(true);
  column->addWidget(divider_);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* holder = new QWidget(scroll);
  holder->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  rowsColumn_ = new QVBoxLayout(holder);
  rowsColumn_->setContentsMargins(0, 4, 0, 4);
  rowsColumn_->setSpacing(1);
  rowsColumn_->addStretch(1);
  scroll->setWidget(holder);
  column->addWidget(scroll, 1);
}

int DrawerShellList::widthIn(int drawerWidth) { return std::clamp(drawerWidth / 3, kMinimumWidth, kWidth); }

void DrawerShellList::later(std::function<void()> action) {
  QTimer::singleShot(0, this, std::move(action));
}

CockpitSession* DrawerShellList::childOf(const QUuid& id) const {
  if (!parent_ || !parts_.registry) return nullptr;
  for (CockpitSession* child : parts_.registry->children(parent_->id()))
    if (child->id() == id) return child;
  return nullptr;
}

DrawerShellRow* DrawerShellList::row(const QUuid& child) const {
  const qsizetype at = ids_.indexOf(child);
  return at < 0 ? nullptr : rows_[at];
}

void DrawerShellList::beginRename(const QUuid& child) {
  for (DrawerShellRow* other : rows_)
    if (other->renaming()) other->cancelRename();
  if (DrawerShellRow* editing = row(child)) editing->beginRename();
}

void DrawerShellList::wireRow(DrawerShellRow* row, const QUuid& child) {
  row->onSelect = [this, child] {
    later([this, child] {
      if (parent_ && parts_.drawers) parts_.drawers->selectChildTerminal(parent_->id(), child);
    });
  };
  row->onClose = [this, child] {
    later([this, child] {
      if (CockpitSession* shell = childOf(child); shell && parts_.lifecycle) parts_.lifecycle->closeChildTerminal(*shell);
    });
  };
  row->onBeginRename = [this, child] { beginRename(child); };
  row->onCommitRename = [this, child](const QString& draft) {
    CockpitSession* shell = childOf(child);
    if (shell && parts_.names && parts_.names->renameShell(*shell, draft))
      Toaster::shared().show(localized(QStringLiteral("Terminal Renamed")), Toaster::Style::success);
  };
}

void DrawerShellList::refresh(const DrawerColors& colors) {
  colors_ = colors;
  PlainLabel::setTextColor(title_, colors.secondary);
  QColor highlight = colors.line;
  highlight.setAlphaF(float(highlight.alphaF() * 0.5));
  plus_->setLook(drawerButtonLook(kNewShellSymbol, colors.secondary, highlight));
  QPalette palette = divider_->palette();
  palette.setColor(QPalette::Window, colors.line);
  divider_->setPalette(palette);
  if (!parent_ || !parts_.registry || !parts_.drawers) return;
  const QList<CockpitSession*> children = parts_.registry->children(parent_->id());
  QList<QUuid> ids;
  for (const CockpitSession* child : children) ids.append(child->id());
  if (ids != ids_) {
    qDeleteAll(rows_);
    rows_.clear();
    for (qsizetype i = 0; i < ids.size(); ++i) {
      auto* row = new DrawerShellRow(rowsColumn_->parentWidget());
      wireRow(row, ids[i]);
      rowsColumn_->insertWidget(int(i), row);
      rows_.append(row);
    }
    ids_ = ids;
  }
  const CockpitSession* shown = parts_.drawers->activeChild(parent_->id());
  for (qsizetype i = 0; i < children.size(); ++i) {
    const CockpitSession* child = children[i];
    rows_[i]->setState({shellName(*child), child == shown, child->state().kind == CockpitSession::State::Kind::exited},
                       colors);
  }
}
