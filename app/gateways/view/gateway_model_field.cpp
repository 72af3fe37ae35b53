#include "gateways/view/gateway_model_field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gateways/card_model_menu.h"
#include "gateways/gateway_catalog.h"
#include "gateways/gateway_vault.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/model_field_parts.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "kit/text/outside_text.h"

GatewayModelField::GatewayModelField(const QString& titulo, const QString& ajuda, std::optional<QString> baseURL,
                                     GatewayCatalog* catalog, QWidget* parent)
    : QWidget(parent), catalog_(catalog ? catalog : &GatewayCatalog::shared()), ajuda_(ajuda),
      baseURL_(std::move(baseURL)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  row->addWidget(ModelFieldParts::title(titulo, 90, this));
  field_ = ModelFieldParts::field(ajuda, this);
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onChanged) onChanged(text);
  });
  connect(field_, &QLineEdit::textChanged, this, &GatewayModelField::refreshStatus);
  row->addWidget(field_, 1);
  list_ = ModelFieldParts::listButton(this);
  list_->setMenu(new QMenu(list_));
  connect(list_->menu(), &QMenu::aboutToShow, this, &GatewayModelField::fillMenu);
  connect(list_->menu(), &QMenu::triggered, this, &GatewayModelField::pickEntry);
  row->addWidget(list_);
  column->addLayout(row);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  QFont statusFont = status_->font();
  statusFont.setPointSize(10);
  status_->setFont(statusFont);
  column->addWidget(status_);
  connect(catalog_, &GatewayCatalog::listasChanged, this, &GatewayModelField::refreshListButton);
  connect(catalog_, &GatewayCatalog::estadosChanged, this, &GatewayModelField::refreshStatus);
  refreshListButton();
  refreshStatus();
}

void GatewayModelField::setBaseURL(const std::optional<QString>& baseURL) {
  if (baseURL == baseURL_) return;
  baseURL_ = baseURL;
  refreshListButton();
  refreshStatus();
}

QString GatewayModelField::text() const { return field_->text(); }

void GatewayModelField::setText(const QString& text) {
  if (field_->text() != text) field_->setText(text);
}

QStringList GatewayModelField::listedIds() const {
  QStringList ids;
  if (!baseURL_ || !catalog_) return ids;
  for (const GatewayCatalog::Model& model : catalog_->models(*baseURL_)) ids.append(model.id);
  return ids;
}

std::optional<QString> GatewayModelField::estado() const {
  if (!baseURL_ || !catalog_ || !GatewayVault::normalizedBaseURL(*baseURL_)) return std::nullopt;
  const GatewayCatalog::State state = catalog_->state(*baseURL_);
  using Kind = GatewayCatalog::State::Kind;
  switch (state.kind) {
    case Kind::idle:
    case Kind::ready: return std::nullopt;
    case Kind::loading: return localized(QStringLiteral("Cockpit Gateway Loading"));
    case Kind::unsupported: return localized(QStringLiteral("Cockpit Gateway No List"));
    case Kind::unauthorized: return localized(QStringLiteral("Cockpit Gateway Unauthorized"));
    case Kind::failed: return localizedFormat(QStringLiteral("Cockpit Gateway Failed"), {state.text});
  }
  return std::nullopt;
}

// Cheap: the catalogue hands out its list shared, so this reads no entry.
void GatewayModelField::refreshListButton() {
  menuStale_ = true;
  const bool any = baseURL_ && catalog_ && !catalog_->models(*baseURL_).isEmpty();
  list_->setVisible(any);
  if (!any) list_->menu()->hide();
  else if (list_->menu()->isVisible()) fillMenu();
}

// One entry per id, its text as OutsideText::menuText makes it (an "&" shown as it is rather
// than as a shortcut mark); a pick is told through the menu's one signal, not a connection per
// entry (a submenu's picks reach it too). The entries stay until the list changes: adding
// thousands to a menu and measuring them is the costly part of opening it.
void GatewayModelField::fillMenu() {
  if (!menuStale_) return;
  menuStale_ = false;
  QMenu* menu = list_->menu();
  menu->clear();
  for (QMenu* group : std::as_const(groups_)) {
    group->hide();
    group->deleteLater();
  }
  groups_.clear();
  groupSize_ = 0;
  menuIds_ = listedIds();
  if (menuIds_.size() > menuFlatLimit) {
    fillGroups();
    return;
  }
  for (const QString& id : std::as_const(menuIds_)) menu->addAction(OutsideText::menuText(id));
}

// As few runs as the limit allows, all of one size but the last: 101 ids make two of 51 and
// 50, 250 make 84, 84 and 82.
void GatewayModelField::fillGroups() {
  const qsizetype count = (menuIds_.size() + menuFlatLimit - 1) / menuFlatLimit;
  groupSize_ = (menuIds_.size() + count - 1) / count;
  QMenu* menu = list_->menu();
  for (qsizetype first = 0; first < menuIds_.size(); first += groupSize_) {
    const qsizetype last = std::min(first + groupSize_, menuIds_.size()) - 1;
    auto* group = new QMenu(localizedFormat(QStringLiteral("Gateway Model Range"),
                                            {OutsideText::menuText(menuIds_.at(first)),
                                             OutsideText::menuText(menuIds_.at(last))}),
                            menu);
    connect(group, &QMenu::aboutToShow, this, [this, group, first] { fillGroup(group, first); });
    groups_.append(group);
    menu->addMenu(group);
  }
}

void GatewayModelField::fillGroup(QMenu* group, qsizetype first) {
  if (!group->isEmpty()) return;
  const qsizetype end = std::min(first + groupSize_, menuIds_.size());
  for (qsizetype at = first; at < end; ++at) group->addAction(OutsideText::menuText(menuIds_.at(at)));
}

// The entry's place among the ids: its menu's first id (none for the top of a short list) plus
// its place in that menu.
void GatewayModelField::pickEntry(QAction* entry) {
  auto* owner = qobject_cast<QMenu*>(entry->parent());
  if (!owner) return;
  qsizetype first = 0;
  if (owner != list_->menu()) {
    const qsizetype group = groups_.indexOf(owner);
    if (group < 0) return;
    first = group * groupSize_;
  } else if (!groups_.isEmpty()) {
    return;
  }
  const qsizetype at = owner->actions().indexOf(entry);
  if (at >= 0 && first + at < menuIds_.size()) pick(menuIds_.at(first + at));
}

void GatewayModelField::refreshStatus() {
  const std::optional<QString> status = estado();
  // The help says what an empty field means: under a model it is no longer so.
  status_->setText(status.value_or(field_->text().isEmpty() ? ajuda_ : QString()));
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText, status ? Theme::Colors::deny() : Theme::Colors::textTertiary());
  status_->setPalette(palette);
}

void GatewayModelField::pick(const QString& id) {
  field_->setText(id);
  if (onChanged) onChanged(id);
}
