#include "vault/view/lista_de_requisitos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/view/vault_sheet_parts.h"

ListaDeRequisitos::ListaDeRequisitos(QWidget* parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(3);
  setResultado(VaultSyncPassword::check(QString(), QString()));
}

QString ListaDeRequisitos::textOf(const VaultSyncPassword::Requisito& requisito) {
  if (!requisito.valor) return localized(requisito.chave);
  return localizedFormat(requisito.chave, {QString::number(*requisito.valor)});
}

void ListaDeRequisitos::setResultado(const VaultSyncPassword::Resultado& resultado) {
  QList<Linha> linhas;
  for (const auto& requisito : resultado.requisitos) {
    const bool met = requisito.atendido;
    linhas.append({met ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), textOf(requisito),
                   met ? Theme::Colors::allow() : Theme::Colors::textTertiary(),
                   met ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary()});
  }
  for (const QString& aviso : resultado.avisos)
    linhas.append({QStringLiteral("exclamationmark.triangle.fill"), localized(aviso), Theme::Colors::cancel(),
                   Theme::Colors::cancel()});
  linhas_ = linhas;
  rebuild();
}

void ListaDeRequisitos::rebuild() {
  // Each line is a row layout of two labels; a layout is its own layout item.
  while (QLayoutItem* item = column_->takeAt(0)) {
    if (QLayout* row = item->layout()) {
      while (QLayoutItem* inner = row->takeAt(0)) {
        delete inner->widget();
        delete inner;
      }
    }
    delete item;
  }
  for (const Linha& linha : linhas_) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    auto* icon = new QLabel(this);
    icon->setPixmap(Symbols::vaultIcon(linha.symbol, 10, linha.symbolColor).pixmap(10, 10));
    row->addWidget(icon);
    row->addWidget(VaultSheetParts::label(linha.text, 10, linha.textColor, this), 1);
    column_->addLayout(row);
  }
}
