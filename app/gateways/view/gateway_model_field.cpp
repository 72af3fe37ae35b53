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
  const bool any = baseURL_ && catalog_ && !catalog_->models(*baseURL_).isEmpty();
  list_->setVisible(any);
  if (!any) list_->menu()->hide();
  else if (list_->menu()->isVisible()) fillMenu();
}

void GatewayModelField::fillMenu() {
  QMenu* menu = list_->menu();
  menu->clear();
  for (const QString& id : listedIds()) {
    QAction* entry = menu->addAction(id);
    connect(entry, &QAction::triggered, this, [this, id] { pick(id); });
  }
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
