#include "vault/view/env_import_sheet.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTimer>

#include "kit/widgets/control_log.h"
#include "kit/background_call.h"
#include "kit/bounded_file.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/theme.h"
#include "vault/env_dotenv_parser.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_import_preview_model.h"
#include "vault/view/env_import_preview_panel.h"
#include "vault/view/launch_names_question.h"
#include "vault/view/vault_file_chooser.h"
#include "vault/view/vault_sheet_parts.h"

namespace {

// The file's text when it is a regular file within the cap and valid UTF-8; none otherwise.
std::optional<QString> droppedText(const QString& path) {
  const std::optional<QByteArray> bytes = BoundedFile::read(path, EnvImportSheet::kMaxDropBytes);
  if (!bytes) return std::nullopt;
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(*bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

QSet<QString> vaultKeys(const EnvVaultStore& store, const QString& vaultId) {
  QSet<QString> keys;
  if (const std::optional<EnvVault> vault = store.vault(vaultId))
    for (const EnvVar& var : vault->vars) keys.insert(var.key);
  return keys;
}

}  // namespace

EnvImportSheet::EnvImportSheet(EnvVaultStore& store, QString vaultId, VaultFileChooser& chooser, QWidget* parent)
    : QDialog(parent),
      store_(store),
      vaultId_(std::move(vaultId)),
      chooser_(chooser),
      model_(new EnvImportPreviewModel(this)) {
  setWindowModality(Qt::WindowModal);
  setFixedWidth(kWidth);
  QBoxLayout* layout = VaultSheetParts::column(this);
  layout->addWidget(VaultSheetParts::title(localized(QStringLiteral("Vault Import Title")), this));
  layout->addWidget(buildInput());
  layout->addWidget(buildPreview());
  auto* footer = new QHBoxLayout;
  replace_ = new QCheckBox(localized(QStringLiteral("Vault Import Replace")), this);
  replace_->setChecked(true);
  connect(replace_, &QCheckBox::toggled, model_, &EnvImportPreviewModel::setSubstituir);
  footer->addWidget(replace_);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), this);
  import_ = new QPushButton(this);
  import_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  footer->addLayout(VaultSheetParts::buttonRow(cancel_, import_), 1);
  layout->addLayout(footer);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(import_, &QPushButton::clicked, this, &EnvImportSheet::importar);
  connect(model_, &QAbstractItemModel::dataChanged, this, &EnvImportSheet::refresh);
  connect(&store_, &EnvVaultStore::changed, this, [this] { model_->setExistentes(vaultKeys(store_, vaultId_)); });
  model_->setExistentes(vaultKeys(store_, vaultId_));
  reparse();
  // The text is what the sheet is for: it takes the keyboard first, the file button comes after it.
  QWidget::setTabOrder(editor_, choose_);
  editor_->setFocus();
}

QWidget* EnvImportSheet::buildInput() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* hintRow = new QHBoxLayout;
  hintRow->setSpacing(8);
  hintRow->addWidget(VaultSheetParts::label(localized(QStringLiteral("Vault Import Hint")), 11,
                                            Theme::Colors::textSecondary(), host),
                     1);
  choose_ = new QPushButton(localized(QStringLiteral("Vault Import Choose File")), host);
  choose_->setObjectName(QStringLiteral("chooseEnvFile"));
  choose_->setAutoDefault(false);
  connect(choose_, &QPushButton::clicked, this, &EnvImportSheet::escolherArquivo);
  hintRow->addWidget(choose_);
  column->addLayout(hintRow);
  editor_ = new QPlainTextEdit(host);
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  editor_->setFixedHeight(130);
  editor_->viewport()->installEventFilter(this);
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    texto_ = editor_->toPlainText();
    reparse();
  });
  column->addWidget(editor_);
  dropHint_ = VaultSheetParts::label(localized(QStringLiteral("Vault Import Drop Hint")), 11,
                                     Theme::Colors::textTertiary(), editor_);
  dropHint_->setAlignment(Qt::AlignCenter);
  dropHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dropHint_->setGeometry(0, 0, kWidth - 32, 130);
  fileError_ = VaultSheetParts::errorLabel(host);
  fileError_->setObjectName(QStringLiteral("fileError"));
  column->addWidget(fileError_);
  setArrastando(false);
  return host;
}

QLabel* EnvImportSheet::summary() const { return preview_->summary(); }
QLabel* EnvImportSheet::launchWarning() const { return preview_->launchWarning(); }
QListView* EnvImportSheet::rows() const { return preview_->rows(); }

QWidget* EnvImportSheet::buildPreview() {
  preview_ = new EnvImportPreviewPanel(model_, this);
  return preview_;
}

// The editor turns a lone CR into a line break; the text itself keeps it until the next edit.
void EnvImportSheet::setTexto(const QString& text) {
  {
    const QSignalBlocker quiet(editor_);
    editor_->setPlainText(text);
  }
  texto_ = text;
  reparse();
}

void EnvImportSheet::reparse() {
  model_->setLines(EnvDotenvParser::parse(texto_));
  refresh();
}

void EnvImportSheet::refresh() {
  const EnvImportRows::Preview& preview = model_->preview();
  dropHint_->setVisible(texto_.isEmpty());
  preview_->setVisible(preview.hasLines);
  preview_->refresh();
  import_->setText(localizedFormat(QStringLiteral("Vault Import Button"), {QString::number(preview.chosen)}));
  import_->setEnabled(preview.chosen > 0);
  adjustSize();
  if (model_->rowCount() <= kLoggedRows) logPreview();
}

// The counts, where each ready row's checkbox and the import button sit on the screen, once the
// list is laid out: a desktop test unticks a row there. Only for a short preview, which a person checks by eye.
void EnvImportSheet::logPreview() {
  QTimer::singleShot(0, this, [this] {
    const EnvImportRows::Preview& preview = model_->preview();
    DebugLog::Fields fields{{QStringLiteral("prontas"), QString::number(preview.prontas.size())},
                            {QStringLiteral("recusadas"), QString::number(preview.recusadas.size())}};
    fields.append(preview_->markFields());
    fields.append(preview_->rowFields());
    fields.append({QStringLiteral("import"), ControlLog::centre(import_)});
    DebugLog::event(QStringLiteral("env_import_preview"), fields);
  });
}

void EnvImportSheet::setArrastando(bool on) {
  arrastando_ = on;
  const QColor fill = Theme::Colors::rowFill();
  const QColor border = on ? QColor(Theme::Colors::accent()) : QColor(Qt::transparent);
  editor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 2px solid %2; border-radius: 8px; padding: 8px; }")
                             .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}

bool EnvImportSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_->viewport()) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (!drag->mimeData()->hasUrls()) return false;
      drag->acceptProposedAction();
      setArrastando(true);
      return true;
    }
    case QEvent::DragLeave: setArrastando(false); return false;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasUrls()) return false;
      setArrastando(false);
      if (carregarArquivo(drop->mimeData()->urls())) drop->acceptProposedAction();
      return true;
    }
    default: return false;
  }
}

bool EnvImportSheet::carregarArquivo(const QList<QUrl>& urls) {
  if (urls.isEmpty()) return false;
  const QUrl& first = urls.first();
  if (!first.isLocalFile()) return true;
  lerArquivo(first.toLocalFile());
  return true;
}

void EnvImportSheet::escolherArquivo() {
  QPointer<EnvImportSheet> self(this);
  chooser_.chooseEnvFile(this, [self](const std::optional<QString>& path) {
    if (self && path) self->lerArquivo(*path);
  });
}

// A FIFO or a device must not block the window, nor a huge file fill memory: the worker reads
// only a regular file within the cap, and the text lands only while the sheet is there.
void EnvImportSheet::lerArquivo(const QString& path) {
  BackgroundCall::run<std::optional<QString>>(
      this, [path] { return droppedText(path); },
      [this, path](std::optional<QString> text) {
        if (text) setTexto(*text);
        fileError_->setText(text ? QString()
                                 : localizedFormat(QStringLiteral("Vault Import File Refused"),
                                                   {OutsideText::oneLine(QFileInfo(path).fileName())}));
        fileError_->setVisible(!text);
        adjustSize();
      });
}

void EnvImportSheet::importar() {
  if (launchQuestion_) return;
  const QStringList launchNames = EnvImportRows::launchAlteringKeys(model_->preview(), true);
  if (launchNames.isEmpty()) {
    merge();
    return;
  }
  launchQuestion_ = LaunchNamesQuestion::ask(this, launchNames);
  connect(launchQuestion_, &QDialog::accepted, this, &EnvImportSheet::merge);
}

void EnvImportSheet::merge() {
  const EnvPairList pairs = EnvImportRows::escolhidas(model_->lines(), model_->ticks());
  store_.merge(pairs, vaultId_, replace_->isChecked());
  DebugLog::event(QStringLiteral("vault_env_imported"),
                  {{QStringLiteral("cofre"), vaultId_}, {QStringLiteral("chaves"), QString::number(pairs.size())}});
  accept();
}
