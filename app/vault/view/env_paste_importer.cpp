#include "vault/view/env_paste_importer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/view/vault_sheet_parts.h"

EnvPasteImporter::EnvPasteImporter(QSet<QString> aceitas, QSet<QString> deOutroProvedor,
                                   std::function<void(const QMap<QString, QString>&)> onImport, QWidget* parent)
    : QDialog(parent),
      aceitas_(std::move(aceitas)),
      deOutroProvedor_(std::move(deOutroProvedor)),
      onImport_(std::move(onImport)) {
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kWidth);
  QBoxLayout* layout = VaultSheetParts::column(this);
  layout->setSpacing(8);
  QLabel* title = VaultSheetParts::title(localized(QStringLiteral("Env Paste Title")), this);
  QFont titleFont = title->font();
  titleFont.setPointSize(13);
  title->setFont(titleFont);
  layout->addWidget(title);
  layout->addWidget(VaultSheetParts::label(localized(QStringLiteral("Env Paste Help")), 10,
                                           Theme::Colors::textSecondary(), this));
  editor_ = new QPlainTextEdit(this);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(11);
  editor_->setFont(mono);
  editor_->setFixedHeight(160);
  layout->addWidget(editor_);
  auto* counts = new QHBoxLayout;
  counts->setSpacing(8);
  paste_ = new QPushButton(localized(QStringLiteral("Gateway Setup Paste")), this);
  counts->addWidget(paste_);
  counts->addStretch();
  found_ = VaultSheetParts::label(QString(), 10, Theme::Colors::textTertiary(), this);
  counts->addWidget(found_);
  layout->addLayout(counts);
  other_ = VaultSheetParts::label(QString(), 10, Theme::Colors::deny(), this);
  layout->addWidget(other_);
  aviso_ = VaultSheetParts::label(QString(), 10, Theme::Colors::deny(), this);
  aviso_->hide();
  layout->addWidget(aviso_);
  cancel_ = new QPushButton(localized(QStringLiteral("Gateway Setup Cancel")), this);
  import_ = new QPushButton(localized(QStringLiteral("Env Paste Import")), this);
  import_->setDefault(true);
  layout->addLayout(VaultSheetParts::buttonRow(cancel_, import_));
  connect(editor_, &QPlainTextEdit::textChanged, this, &EnvPasteImporter::refresh);
  connect(paste_, &QPushButton::clicked, this, &EnvPasteImporter::colar);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(import_, &QPushButton::clicked, this, &EnvPasteImporter::importar);
  refresh();
}

EnvPasteAnalysis EnvPasteImporter::analise() const {
  return EnvPasteAnalysis::of(editor_->toPlainText(), aceitas_, deOutroProvedor_);
}

void EnvPasteImporter::colar() {
  const QString text = QApplication::clipboard()->text();
  if (!text.isEmpty()) editor_->setPlainText(text);
}

void EnvPasteImporter::importar() {
  const EnvPasteAnalysis analysis = analise();
  if (analysis.reconhecidas.isEmpty()) {
    aviso_->setText(localized(QStringLiteral("Env Paste Nothing")));
    aviso_->show();
    return;
  }
  // Key names and counts only: the values may be secrets.
  DebugLog::event(QStringLiteral("env_paste_imported"),
                  {{QStringLiteral("reconhecidas"), QStringList(analysis.reconhecidas.keys()).join(QLatin1Char(','))},
                   {QStringLiteral("ignoradas"), QString::number(analysis.ignoradas)},
                   {QStringLiteral("alheias"), analysis.alheias.join(QLatin1Char(','))}});
  if (onImport_) onImport_(analysis.reconhecidas);
  accept();
}

void EnvPasteImporter::refresh() {
  const EnvPasteAnalysis analysis = analise();
  const bool hasText = !editor_->toPlainText().isEmpty();
  found_->setVisible(hasText);
  found_->setText(localizedFormat(QStringLiteral("Env Paste Found"),
                                  {QString::number(analysis.reconhecidas.size()), QString::number(analysis.ignoradas)}));
  other_->setVisible(!analysis.alheias.isEmpty());
  other_->setText(localizedFormat(QStringLiteral("Env Paste Other Provider"), {analysis.alheias.join(QStringLiteral(", "))}));
  import_->setEnabled(!analysis.reconhecidas.isEmpty());
}
