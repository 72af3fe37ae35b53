#include "vault/view/env_vault_open_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "kit/background_call.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/control_log.h"
#include "vault/env_vault_portable.h"
#include "vault/env_vault_store.h"
#include "vault/opened_vault_rows.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_preview_panel.h"
#include "vault/view/env_import_sheet.h"
#include "vault/view/launch_names_question.h"
#include "vault/view/vault_sheet_parts.h"

namespace {

constexpr int kOpenSheetWidth = 440;

}  // namespace

EnvVaultOpenSheet::EnvVaultOpenSheet(EnvVaultStore& store, const QString& fileName, QByteArray data,
                                     std::function<void(const EnvVault&)> onImported, QWidget* parent)
    : QDialog(parent),
      store_(store),
      data_(std::move(data)),
      onImported_(std::move(onImported)),
      model_(new EnvImportPreviewModel(this)) {
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kOpenSheetWidth);
  auto* layout = VaultSheetParts::column(this);
  layout->addWidget(VaultSheetParts::title(localized(QStringLiteral("Vault Open Title")), this));
  layout->addWidget(VaultSheetParts::fileRow(fileName, this));
  passphrase_ = VaultSheetParts::secureField(localized(QStringLiteral("Vault Export Passphrase")), this);
  layout->addWidget(passphrase_);
  help_ = VaultSheetParts::note(localized(QStringLiteral("Vault Open Help")), this);
  layout->addWidget(help_);
  error_ = VaultSheetParts::errorLabel(this);
  layout->addWidget(error_);
  reviewNote_ = VaultSheetParts::note(localized(QStringLiteral("Vault Open Review Help")), this);
  reviewNote_->hide();
  layout->addWidget(reviewNote_);
  review_ = new EnvImportPreviewPanel(model_, this);
  review_->hide();
  layout->addWidget(review_);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), this);
  open_ = new QPushButton(localized(QStringLiteral("Vault Open Button")), this);
  layout->addLayout(VaultSheetParts::buttonRow(cancel_, open_));
  open_->setEnabled(false);
  connect(passphrase_, &QLineEdit::textChanged, this, [this] { setBusy(busy_); });
  connect(passphrase_, &QLineEdit::returnPressed, this, &EnvVaultOpenSheet::abrir);
  connect(open_, &QPushButton::clicked, this, [this] { opened_ ? confirmarNomes() : abrir(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(model_, &QAbstractItemModel::dataChanged, this, &EnvVaultOpenSheet::refreshReview);
  ControlLog::whenLaidOut(this, QStringLiteral("vault_open_shown"),
                          {{QStringLiteral("passphrase"), passphrase_}, {QStringLiteral("open"), open_}});
}

void EnvVaultOpenSheet::keyPressEvent(QKeyEvent* event) {
  // Return belongs to the passphrase field; Escape cancels, also while busy.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void EnvVaultOpenSheet::abrir() {
  const QString passphrase = passphrase_->text();
  if (busy_ || opened_ || passphrase.isEmpty()) return;
  setBusy(true);
  using Opened = EnvVaultPortable::Result<EnvVault>;
  BackgroundCall::run<Opened>(
      this, [data = data_, passphrase] { return EnvVaultPortable::open(data, passphrase); },
      [this](Opened opened) {
        setBusy(false);
        if (const auto* failure = std::get_if<EnvVaultPortable::Failure>(&opened)) {
          showError(*failure == EnvVaultPortable::Failure::unreadable ? QStringLiteral("Vault Open Not A Vault")
                                                                      : QStringLiteral("Vault Open Wrong Passphrase"));
          return;
        }
        EnvVault vault = std::get<EnvVault>(std::move(opened));
        if (OpenedVaultRows::needsReview(vault)) mostrarNomes(std::move(vault));
        else importar(std::move(vault));
      });
}

// The passphrase has done its part: the sheet now shows the names the vault brings, as wide as
// the dotenv import so that the marks fit beside the keys.
void EnvVaultOpenSheet::mostrarNomes(EnvVault vault) {
  model_->setLines(OpenedVaultRows::lines(vault));
  opened_ = std::move(vault);
  passphrase_->hide();
  help_->hide();
  error_->hide();
  reviewNote_->show();
  review_->show();
  setFixedWidth(EnvImportSheet::kWidth);
  refreshReview();
  reviewToLog_ = true;
  QTimer::singleShot(0, this, &EnvVaultOpenSheet::settleReview);
}

void EnvVaultOpenSheet::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (reviewToLog_) QTimer::singleShot(0, this, &EnvVaultOpenSheet::settleReview);
}

// The window takes its new size from the window manager some turns later, and the wrapped texts
// take their heights at the new width only then: the sheet is fitted to its content at that width,
// and once it holds that size, where the rows' checkboxes, the warning and the import button are
// goes to the debug log (desktop tests click them there).
void EnvVaultOpenSheet::settleReview() {
  if (!reviewToLog_) return;
  const int wantedHeight = std::max(minimumSizeHint().height(), heightForWidth(EnvImportSheet::kWidth));
  if (width() != EnvImportSheet::kWidth || height() != wantedHeight) {
    resize(EnvImportSheet::kWidth, wantedHeight);
    return;  // told at the resize that follows
  }
  reviewToLog_ = false;
  DebugLog::Fields fields{{QStringLiteral("prontas"), QString::number(model_->preview().prontas.size())},
                          {QStringLiteral("recusadas"), QString::number(model_->preview().recusadas.size())}};
  fields.append(review_->markFields());
  if (review_->launchWarning()->isVisible())
    fields.append({QStringLiteral("warning"), ControlLog::centre(review_->launchWarning())});
  fields.append(review_->rowFields());
  fields.append({QStringLiteral("import"), ControlLog::centre(open_)});
  DebugLog::event(QStringLiteral("vault_open_review"), fields);
}

void EnvVaultOpenSheet::refreshReview() {
  if (!opened_) return;
  review_->refresh();
  const int chosen = model_->preview().chosen;
  open_->setText(localizedFormat(QStringLiteral("Vault Import Button"), {QString::number(chosen)}));
  open_->setEnabled(chosen > 0);
}

void EnvVaultOpenSheet::confirmarNomes() {
  if (!opened_ || launchQuestion_) return;
  const QStringList launchNames = EnvImportRows::launchAlteringKeys(model_->preview(), true);
  if (launchNames.isEmpty()) {
    importar(OpenedVaultRows::chosen(*opened_, model_->ticks()));
    return;
  }
  launchQuestion_ = LaunchNamesQuestion::ask(this, launchNames);
  connect(launchQuestion_, &QDialog::accepted, this,
          [this] { importar(OpenedVaultRows::chosen(*opened_, model_->ticks())); });
}

// A file from elsewhere never joins every card's environment on its own.
void EnvVaultOpenSheet::importar(EnvVault vault) {
  vault.isGlobal = false;
  const EnvVault stored = store_.importVault(vault);
  if (onImported_) onImported_(stored);
  Toaster::shared().show(printfFormat(localized(QStringLiteral("Vault Imported")), {stored.name}), Toaster::Style::success);
  accept();
}

void EnvVaultOpenSheet::setBusy(bool busy) {
  busy_ = busy;
  passphrase_->setEnabled(!busy);
  if (!opened_) open_->setEnabled(!busy && !passphrase_->text().isEmpty());
}

void EnvVaultOpenSheet::showError(const QString& key) {
  error_->setText(localized(key));
  error_->show();
}
