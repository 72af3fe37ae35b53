#include "gateways/view/gateway_model_field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "gateways/gateway_catalog.h"
#include "gateways/gateway_vault.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/model_field_parts.h"
#include "kit/widgets/symbols/vault_symbols.h"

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

// One entry per id, its text with "&" doubled so that the menu shows it as it is rather than as
// a shortcut mark; a pick is told through the menu's one signal, not a connection per entry. The
// entries stay until the list changes: adding thousands to a menu is the costly part of opening it.
void GatewayModelField::fillMenu() {
  if (!menuStale_) return;
  menuStale_ = false;
  QMenu* menu = list_->menu();
  menu->clear();
  menuIds_ = listedIds();
  for (const QString& id : std::as_const(menuIds_)) menu->addAction(QString(id).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void GatewayModelField::pickEntry(QAction* entry) {
  const qsizetype at = list_->menu()->actions().indexOf(entry);
  if (at >= 0 && at < menuIds_.size()) pick(menuIds_.at(at));
}

void GatewayModelField::refreshStatus() {
  const std::optional<QString> status = estado();
  status_->setText(status.value_or(ajuda_));
  QPalette palette = status_->palette();
  palette.setColor(QPalette::WindowText, status ? Theme::Colors::deny() : Theme::Colors::textTertiary());
  status_->setPalette(palette);
}

void GatewayModelField::pick(const QString& id) {
  field_->setText(id);
  if (onChanged) onChanged(id);
}
