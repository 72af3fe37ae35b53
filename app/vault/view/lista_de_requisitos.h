// The live checklist under the own-passphrase fields: one line per requirement, ticked in the
// allow colour when met and in the tertiary colour when not, then the warnings in the cancel
// colour. Shows a VaultSyncPassword::Resultado and holds no state of its own. Main thread.
#pragma once

#include <QColor>
#include <QWidget>

#include "vault/sync/vault_sync_password.h"

class QLabel;
class QVBoxLayout;

class ListaDeRequisitos : public QWidget {
  Q_OBJECT

 public:
  struct Linha {
    QString symbol;
    QString text;
    QColor symbolColor;
    QColor textColor;
  };

  explicit ListaDeRequisitos(QWidget* parent = nullptr);
  void setResultado(const VaultSyncPassword::Resultado& resultado);
  // The lines shown now, top to bottom.
  const QList<Linha>& linhas() const { return linhas_; }

  // The text of a requirement: its localised key, as a format filled with `valor` where it has
  // one (a key without a translation shows as itself).
  static QString textOf(const VaultSyncPassword::Requisito& requisito);

 private:
  void rebuild();

  QVBoxLayout* column_ = nullptr;
  QList<Linha> linhas_;
};
