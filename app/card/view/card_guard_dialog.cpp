#include "card/view/card_guard_dialog.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "usage/usage_format.h"

namespace {

const QString kParagraph = QStringLiteral("\n\n");

}  // namespace

CardGuardDialog::CardGuardDialog(const TendrelGuardPrompt& prompt, QWidget* parent) : ConfirmationSheet(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  run_ = addButton(localized(QStringLiteral("Guard Run Anyway")), Role::accept);
  cancel_ = addButton(localized(QStringLiteral("Session Drop Cancel")), Role::reject);
  setDefaultButton(static_cast<QPushButton*>(cancel_));
  setEscapeButton(cancel_);
  setPrompt(prompt);
  connect(this, &ConfirmationSheet::buttonClicked, this, [this](QAbstractButton* button) {
    if (button == run_ && onRun) onRun();
  });
}

void CardGuardDialog::setPrompt(const TendrelGuardPrompt& prompt) {
  setText(guardTitle(prompt));
  setInformativeText(guardMessage(prompt));
}

QString CardGuardDialog::guardTitle(const TendrelGuardPrompt& prompt) {
  if (!prompt.command) return localized(QStringLiteral("Guard Title Cold"));
  switch (*prompt.command) {
    case TendrelCommand::compact: return localized(QStringLiteral("Guard Title Compact"));
    case TendrelCommand::model: return localized(QStringLiteral("Guard Title Rebuild"));
    case TendrelCommand::clear: return localized(QStringLiteral("Guard Title Clear"));
  }
  return {};
}

QString CardGuardDialog::guardMessage(const TendrelGuardPrompt& prompt) {
  const QString disclaimer = localized(QStringLiteral("Equivalent Disclaimer"));
  if (prompt.command == TendrelCommand::clear) {
    if (prompt.prefixTokens <= 0 || !prompt.rateInput) return localized(QStringLiteral("Guard Discard No Price"));
    const double discard = double(prompt.prefixTokens) * *prompt.rateInput * prompt.writeMultiplier / 1'000'000.0;
    return localizedFormat(QStringLiteral("Guard Discard"), {UsageFormat::cost(discard)}) + kParagraph + disclaimer;
  }
  if (prompt.costIfUntouched && prompt.costAfter && *prompt.costAfter > 0) {
    QString message = localizedFormat(QStringLiteral("Guard Cost"),
                                      {UsageFormat::cost(*prompt.costIfUntouched), UsageFormat::cost(*prompt.costAfter)});
    if (prompt.paybackTurns)
      message += u' ' + localizedFormat(QStringLiteral("Guard Payback"),
                                        {UsageFormat::decimal(double(*prompt.paybackTurns), 0, 0)});
    return message + kParagraph + disclaimer;
  }
  return localized(prompt.prefixTokens > 0 ? QStringLiteral("Guard No Price") : QStringLiteral("Guard No Data"));
}
