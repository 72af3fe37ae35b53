// One vault in the window's list: the kind's mark (a colour bar for generic vaults), the name,
// the variable count, the held mark (names that came by vault sync and wait to be allowed,
// named in its tooltip) and the global badge; the selected row is filled. A click selects it.
#pragma once

#include <QWidget>
#include <functional>

#include "vault/env_vault.h"

class QLabel;

class VaultListRow : public QWidget {
  Q_OBJECT

 public:
  explicit VaultListRow(std::function<void()> onClick, QWidget* parent = nullptr);
  // `held`: the names of the vault held back from cards.
  void update(const EnvVault& vault, bool selected, const QStringList& held = {});

  bool isSelected() const { return selected_; }
  QString nameText() const;
  QString countText() const;
  bool showsGlobalBadge() const;
  bool showsHeldBadge() const;
  QString heldTooltip() const;
  // The colour of the generic vault's bar (textTertiary without a colour, black for bad text).
  QColor barColor() const { return bar_; }

  // "Vault Var Count One" for 1, else "Vault Var Count Many" with the count.
  static QString contagem(qsizetype count);
  // Six hex digits read as one number, red in the high byte; black when they do not read.
  static QColor colorFromHex(const QString& hex);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  std::function<void()> onClick_;
  QLabel* mark_ = nullptr;
  QString markSymbol_;
  QLabel* name_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* badge_ = nullptr;
  QLabel* heldBadge_ = nullptr;
  QColor bar_;
  bool showsBar_ = false;
  bool selected_ = false;
};
