#include "vault/view/campo_de_senha.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"

CampoDeSenha::CampoDeSenha(const QString& rotulo, QWidget* parent, bool monospaced) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  input_ = new QLineEdit(this);
  input_->setPlaceholderText(rotulo);
  QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : input_->font();
  font.setPointSize(12);
  input_->setFont(font);
  row->addWidget(input_, 1);
  reveal_ = new QToolButton(this);
  reveal_->setAutoRaise(true);
  reveal_->setFixedSize(20, 20);
  reveal_->setFocusPolicy(Qt::NoFocus);
  row->addWidget(reveal_);
  connect(reveal_, &QToolButton::clicked, this, &CampoDeSenha::alternar);
  connect(input_, &QLineEdit::textChanged, this, &CampoDeSenha::textoChanged);
  refresh();
}

QString CampoDeSenha::texto() const { return input_->text(); }

void CampoDeSenha::setTexto(const QString& texto) { input_->setText(texto); }

QString CampoDeSenha::symbol() const { return revelado_ ? QStringLiteral("eye.slash") : QStringLiteral("eye"); }

void CampoDeSenha::alternar() {
  revelado_ = !revelado_;
  refresh();
  input_->setFocus(Qt::OtherFocusReason);
}

void CampoDeSenha::refresh() {
  input_->setEchoMode(revelado_ ? QLineEdit::Normal : QLineEdit::Password);
  reveal_->setIcon(Symbols::vaultIcon(symbol(), 12, Theme::Colors::textSecondary()));
  reveal_->setToolTip(localized(revelado_ ? QStringLiteral("Vault Sync Hide Password")
                                          : QStringLiteral("Vault Sync Show Password")));
}
