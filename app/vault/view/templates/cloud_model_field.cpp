#include "vault/view/templates/cloud_model_field.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "kit/theme.h"
#include "kit/widgets/model_field_parts.h"
#include "kit/widgets/symbols/vault_symbols.h"

CloudModelField::CloudModelField(const QString& titulo, const QString& ajuda, const QStringList& conhecidos,
                                 std::function<QString(const QString&)> transformar, QWidget* parent)
    : QWidget(parent), transformar_(std::move(transformar)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addWidget(ModelFieldParts::title(titulo, 96, this));
  field_ = ModelFieldParts::field(ajuda, this);
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (onChanged) onChanged(text);
  });
  row->addWidget(field_, 1);
  list_ = ModelFieldParts::listButton(this);
  auto* menu = new QMenu(list_);
  for (const QString& id : conhecidos) {
    QAction* entry = menu->addAction(id);
    connect(entry, &QAction::triggered, this, [this, id] { pick(id); });
  }
  list_->setMenu(menu);
  row->addWidget(list_);
}

QString CloudModelField::text() const { return field_->text(); }

void CloudModelField::setText(const QString& text) {
  if (field_->text() != text) field_->setText(text);
}

void CloudModelField::pick(const QString& id) {
  const QString stored = transformar_ ? transformar_(id) : id;
  field_->setText(stored);
  if (onChanged) onChanged(stored);
}
