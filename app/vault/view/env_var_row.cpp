#include "vault/view/env_var_row.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/env_resolver.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

constexpr int kRowSymbolSize = 14;

QToolButton* rowButton(const QString& symbol, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(Symbols::vaultIcon(symbol, kRowSymbolSize, Theme::Colors::textSecondary()));
  button->setIconSize(QSize(kRowSymbolSize, kRowSymbolSize));
  button->setAutoRaise(true);
  return button;
}

void setTextIfDifferent(QLineEdit* field, const QString& text) {
  if (field->text() == text) return;
  const QSignalBlocker block(field);
  field->setText(text);
}

}  // namespace

EnvVarRow::EnvVarRow(const QUuid& varId, Actions actions, QWidget* parent)
    : QWidget(parent), varId_(varId), actions_(std::move(actions)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 4, 8, 4);
  row->setSpacing(8);
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  enabled_ = new QCheckBox(this);
  enabled_->setToolTip(localized(QStringLiteral("Vault Enabled Help")));
  key_ = new QLineEdit(this);
  key_->setFont(mono);
  key_->setFixedWidth(190);
  key_->setPlaceholderText(localized(QStringLiteral("Vault Key Placeholder")));
  value_ = new MaskedValueField(this);
  value_->setFont(mono);
  value_->setPlaceholderText(localized(QStringLiteral("Vault Value Placeholder")));
  reveal_ = rowButton(QStringLiteral("eye"), this);
  copy_ = rowButton(QStringLiteral("doc.on.doc"), this);
  copy_->setToolTip(localized(QStringLiteral("Vault Copy Value")));
  delete_ = rowButton(QStringLiteral("trash"), this);
  for (QWidget* w : {static_cast<QWidget*>(enabled_), static_cast<QWidget*>(key_), static_cast<QWidget*>(value_),
                     static_cast<QWidget*>(reveal_), static_cast<QWidget*>(copy_), static_cast<QWidget*>(delete_)})
    row->addWidget(w);
  connect(enabled_, &QCheckBox::toggled, this, [this](bool on) { actions_.setEnabled(on); });
  connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) { actions_.renameKey(text); });
  connect(value_, &MaskedValueField::edited, this, [this](const QString& text) { actions_.setValue(text); });
  connect(reveal_, &QToolButton::clicked, this, [this] { actions_.toggleReveal(); });
  connect(copy_, &QToolButton::clicked, this, [this] { actions_.copy(); });
  connect(delete_, &QToolButton::clicked, this, [this] { actions_.remove(); });
}

void EnvVarRow::update(const EnvVar& var, bool revealed, bool managed, bool editable) {
  {
    const QSignalBlocker block(enabled_);
    enabled_->setChecked(var.isEnabled);
  }
  setTextIfDifferent(key_, var.key);
  value_->setValue(var.value, revealed);
  const bool reserved = EnvResolver::reserved().contains(var.key);
  const bool invalid = !EnvResolver::isValidName(var.key);
  QPalette palette = key_->palette();
  palette.setColor(QPalette::Text, reserved || invalid ? Theme::Colors::deny() : Theme::Colors::textPrimary());
  key_->setPalette(palette);
  setToolTip(reserved ? localized(QStringLiteral("Vault Reserved Key Warning"))
                      : invalid ? localized(QStringLiteral("Vault Invalid Key")) : PlainTooltip::of(var.key));
  key_->setToolTip(managed ? localized(QStringLiteral("Vault Template Locked Help")) : QString());
  reveal_->setToolTip(localized(revealed ? QStringLiteral("Vault Hide") : QStringLiteral("Vault Reveal")));
  if (revealed != showsHideSymbol_) {
    showsHideSymbol_ = revealed;
    reveal_->setIcon(Symbols::vaultIcon(revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"), kRowSymbolSize,
                                        Theme::Colors::textSecondary()));
  }
  delete_->setToolTip(localized(managed ? QStringLiteral("Vault Template Locked Help") : QStringLiteral("Vault Delete Variable")));
  // A locked store takes no edits: they would live in memory only and be lost on Retry or quit.
  enabled_->setEnabled(editable);
  key_->setEnabled(editable && !managed);
  value_->setEnabled(editable);
  delete_->setEnabled(editable && !managed);
  setWindowOpacity(var.isEnabled ? 1.0 : 0.5);
}
