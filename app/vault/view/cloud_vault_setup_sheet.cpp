#include "vault/view/cloud_vault_setup_sheet.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "gateways/bedrock_vault.h"
#include "gateways/claude_headless_probe.h"
#include "gateways/templates/cloud_template_rules.h"
#include "gateways/vertex_vault.h"
#include "kit/widgets/control_log.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "vault/view/env_paste_importer.h"
#include "vault/view/templates/cloud_model_field.h"
#include "vault/view/vault_sheet_parts.h"

namespace {

QLabel* cloudSheetTitle(const QString& text, int size, QFont::Weight weight, QWidget* parent) {
  QLabel* label = VaultSheetParts::label(text, size, Theme::Colors::textPrimary(), parent);
  QFont font = label->font();
  font.setWeight(weight);
  label->setFont(font);
  return label;
}

QBoxLayout* cloudSheetBlock(QBoxLayout* column) {
  auto* block = new QVBoxLayout;
  block->setSpacing(2);
  column->addLayout(block);
  return block;
}

QSet<QString> cloudKeySet(const QStringList& keys) { return QSet<QString>(keys.begin(), keys.end()); }

}  // namespace

CloudVaultSetupSheet::CloudVaultSetupSheet(EnvVaultStore& store, VaultKind kind,
                                           std::function<void(const EnvVault&)> onCreated, QWidget* parent)
    : QDialog(parent), store_(store), onCreated_(std::move(onCreated)) {
  form_.kind = kind;
  setWindowModality(Qt::WindowModal);
  setFixedSize(kWidth, kHeight);
  QBoxLayout* layout = VaultSheetParts::column(this);
  layout->setSpacing(12);
  const bool bedrock = form_.isBedrock();
  layout->addWidget(cloudSheetTitle(localized(bedrock ? QStringLiteral("Bedrock Setup Title") : QStringLiteral("Vertex Setup Title")),
                                    16, QFont::DemiBold, this));
  layout->addWidget(VaultSheetParts::label(
      localized(bedrock ? QStringLiteral("Bedrock Setup Intro") : QStringLiteral("Vertex Setup Intro")), 11,
      Theme::Colors::textSecondary(), this));
  pasteOpen_ = new QPushButton(localized(QStringLiteral("Env Paste Open")), this);
  connect(pasteOpen_, &QPushButton::clicked, this, &CloudVaultSetupSheet::abrirImportador);
  layout->addWidget(pasteOpen_, 0, Qt::AlignLeft);
  layout->addWidget(buildFields());
  layout->addWidget(buildTest());
  layout->addStretch();
  layout->addLayout(buildFooter());
  connect(&store_, &EnvVaultStore::stateChanged, this, &CloudVaultSetupSheet::refresh);
  refresh();
}

QWidget* CloudVaultSetupSheet::buildFields() {
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMaximumHeight(320);
  auto* host = new QWidget(scroll);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 8, 0);
  column->setSpacing(12);
  if (form_.isBedrock()) buildBedrockFields(host, column);
  else buildVertexFields(host, column);
  column->addWidget(HairlineDivider::make(host));
  buildModelFields(host, column);
  scroll->setWidget(host);
  return scroll;
}

QLineEdit* CloudVaultSetupSheet::addField(QBoxLayout* column, const QString& key, const QString& label,
                                          const QString& help, const QString& placeholder, bool secret,
                                          QString CloudSetupForm::*member) {
  QWidget* host = column->parentWidget();
  QBoxLayout* block = cloudSheetBlock(column);
  block->addWidget(cloudSheetTitle(localized(label), 11, QFont::Medium, host));
  auto* field = new QLineEdit(host);
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPointSize(11);
  field->setFont(mono);
  if (secret) field->setEchoMode(QLineEdit::Password);
  else field->setPlaceholderText(placeholder);
  connect(field, &QLineEdit::textEdited, this, [this, member](const QString& text) {
    form_.*member = text;
    refresh();
  });
  block->addWidget(field);
  if (!help.isEmpty()) block->addWidget(VaultSheetParts::note(localized(help), host));
  fields_.insert(key, field);
  return field;
}

void CloudVaultSetupSheet::buildBedrockFields(QWidget* host, QBoxLayout* column) {
  regionField_ = addField(column, QStringLiteral("AWS_REGION"), QStringLiteral("Bedrock Setup Region"),
                          QStringLiteral("Bedrock Setup Region Help"), QStringLiteral("us-east-1"), false,
                          &CloudSetupForm::regiao);
  QBoxLayout* prefix = cloudSheetBlock(column);
  prefix->addWidget(cloudSheetTitle(localized(QStringLiteral("Bedrock Setup Prefix")), 11, QFont::Medium, host));
  auto* segments = new QHBoxLayout;
  segments->setSpacing(0);
  prefixes_ = new QButtonGroup(this);
  for (const QString& name : BedrockVault::regionPrefixes()) {
    auto* segment = new QToolButton(host);
    segment->setText(name);
    segment->setCheckable(true);
    segment->setChecked(name == form_.prefixo);
    prefixes_->addButton(segment);
    segments->addWidget(segment);
    connect(segment, &QToolButton::clicked, this, [this, name] { form_.prefixo = name; });
  }
  segments->addStretch();
  prefix->addLayout(segments);
  prefix->addWidget(VaultSheetParts::note(localized(QStringLiteral("Bedrock Setup Prefix Help")), host));
  column->addWidget(cloudSheetTitle(localized(QStringLiteral("Bedrock Setup Credentials")), 11, QFont::DemiBold, host));
  column->addWidget(VaultSheetParts::note(localized(QStringLiteral("Bedrock Setup Credentials Help")), host));
  addField(column, QStringLiteral("AWS_PROFILE"), QStringLiteral("Bedrock Setup Profile"),
           QStringLiteral("Bedrock Setup Profile Help"), QStringLiteral("default"), false, &CloudSetupForm::perfil);
  addField(column, QStringLiteral("AWS_BEARER_TOKEN_BEDROCK"), QStringLiteral("Bedrock Setup Bearer"),
           QStringLiteral("Bedrock Setup Bearer Help"), {}, true, &CloudSetupForm::bearer);
  addField(column, QStringLiteral("AWS_ACCESS_KEY_ID"), QStringLiteral("Bedrock Setup Access Key"), {},
           QStringLiteral("AKIA") + QChar(0x2026), false, &CloudSetupForm::accessKey);
  addField(column, QStringLiteral("AWS_SECRET_ACCESS_KEY"), QStringLiteral("Bedrock Setup Secret Key"), {}, {}, true,
           &CloudSetupForm::secretKey);
  addField(column, QStringLiteral("AWS_SESSION_TOKEN"), QStringLiteral("Bedrock Setup Session Token"),
           QStringLiteral("Bedrock Setup Session Token Help"), {}, true, &CloudSetupForm::sessionToken);
}

void CloudVaultSetupSheet::buildVertexFields(QWidget* host, QBoxLayout* column) {
  addField(column, QStringLiteral("ANTHROPIC_VERTEX_PROJECT_ID"), QStringLiteral("Vertex Setup Project"),
           QStringLiteral("Vertex Setup Project Help"), QStringLiteral("meu-projeto"), false, &CloudSetupForm::projeto);
  QBoxLayout* region = cloudSheetBlock(column);
  region->addWidget(cloudSheetTitle(localized(QStringLiteral("Vertex Setup Region")), 11, QFont::Medium, host));
  regionPicker_ = new QComboBox(host);
  regionPicker_->addItems(VertexVault::knownRegions());
  regionPicker_->setCurrentIndex(-1);  // nothing picked: "global" is written
  connect(regionPicker_, &QComboBox::activated, this,
          [this](int index) { form_.regiao = regionPicker_->itemText(index); });
  region->addWidget(regionPicker_);
  region->addWidget(VaultSheetParts::note(localized(QStringLiteral("Vertex Setup Region Help")), host));
  addField(column, QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS"), QStringLiteral("Vertex Setup Credentials File"),
           QStringLiteral("Vertex Setup Credentials File Help"), {}, false, &CloudSetupForm::arquivoCredencial);
}

void CloudVaultSetupSheet::buildModelFields(QWidget* host, QBoxLayout* column) {
  const QStringList& known = form_.isBedrock() ? BedrockVault::knownModels() : VertexVault::knownModels();
  const auto transform = [this](const QString& id) { return CloudSetupForms::transformar(form_, id); };
  model_ = new CloudModelField(localized(QStringLiteral("Vault Gateway Model")),
                               localized(QStringLiteral("Vault Gateway Model Help")), known, transform, host);
  model_->onChanged = [this](const QString& text) { form_.modelo = text; };
  fastModel_ = new CloudModelField(localized(QStringLiteral("Vault Gateway Fast Model")),
                                   localized(QStringLiteral("Vault Gateway Fast Model Help")), known, transform, host);
  fastModel_->onChanged = [this](const QString& text) { form_.modeloRapido = text; };
  column->addWidget(model_);
  column->addWidget(fastModel_);
  column->addWidget(VaultSheetParts::note(localized(QStringLiteral("Cloud Setup Models Note")), host));
}

QWidget* CloudVaultSetupSheet::buildTest() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  test_ = new QPushButton(localized(QStringLiteral("Cloud Setup Test")), host);
  connect(test_, &QPushButton::clicked, this, &CloudVaultSetupSheet::testar);
  row->addWidget(test_);
  result_ = VaultSheetParts::label(QString(), 10, Theme::Colors::deny(), host);
  result_->hide();
  row->addWidget(result_, 1);
  column->addLayout(row);
  column->addWidget(VaultSheetParts::note(localized(QStringLiteral("Cloud Setup Test Note")), host));
  return host;
}

QLayout* CloudVaultSetupSheet::buildFooter() {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  name_ = new QLineEdit(this);
  name_->setPlaceholderText(localized(CloudTemplateRules::defaultNameKey(form_.kind)));
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.nome = text; });
  row->addWidget(name_, 1);
  cancel_ = new QPushButton(localized(QStringLiteral("Gateway Setup Cancel")), this);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel_);
  create_ = new QPushButton(localized(QStringLiteral("Gateway Setup Create")), this);
  create_->setDefault(true);
  connect(create_, &QPushButton::clicked, this, &CloudVaultSetupSheet::criar);
  row->addWidget(create_);
  return row;
}

QLineEdit* CloudVaultSetupSheet::field(const QString& key) const { return fields_.value(key); }

void CloudVaultSetupSheet::abrirImportador() {
  if (importer_) return;
  const QStringList accepted = CloudTemplateRules::chavesAceitas(form_.kind);
  const QStringList other = CloudTemplateRules::chavesDoOutroProvedor(form_.kind);
  auto* importer = new EnvPasteImporter(cloudKeySet(accepted), cloudKeySet(other),
                                        [this](const QMap<QString, QString>& pairs) {
                                          CloudSetupForms::aplicarEnv(form_, pairs, BedrockVault::regionPrefixes());
                                          showForm();
                                        },
                                        this);
  importer->setAttribute(Qt::WA_DeleteOnClose);
  importer_ = importer;
  importer->open();
  ControlLog::whenLaidOut(importer, QStringLiteral("env_paste_shown"),
                               {{QStringLiteral("paste"), importer->pasteButton()}, {QStringLiteral("import"), importer->importButton()}});
}

// The form's values back into its fields, after a paste filled them.
void CloudVaultSetupSheet::showForm() {
  const std::pair<const char*, const QString*> shown[] = {
      {"AWS_REGION", &form_.regiao},
      {"AWS_PROFILE", &form_.perfil},
      {"AWS_BEARER_TOKEN_BEDROCK", &form_.bearer},
      {"AWS_ACCESS_KEY_ID", &form_.accessKey},
      {"AWS_SECRET_ACCESS_KEY", &form_.secretKey},
      {"AWS_SESSION_TOKEN", &form_.sessionToken},
      {"ANTHROPIC_VERTEX_PROJECT_ID", &form_.projeto},
      {"GOOGLE_APPLICATION_CREDENTIALS", &form_.arquivoCredencial},
  };
  for (const auto& [key, value] : shown)
    if (QLineEdit* edit = fields_.value(QString::fromLatin1(key))) edit->setText(*value);
  if (regionPicker_) regionPicker_->setCurrentIndex(regionPicker_->findText(form_.regiao));
  if (prefixes_)
    for (QAbstractButton* segment : prefixes_->buttons()) segment->setChecked(segment->text() == form_.prefixo);
  model_->setText(form_.modelo);
  fastModel_->setText(form_.modeloRapido);
  refresh();
}

void CloudVaultSetupSheet::refresh() {
  const bool allowed = CloudTemplateRules::podeCriar(form_, store_.state().isReady());
  create_->setEnabled(allowed);
  test_->setEnabled(allowed && !testando_);
  test_->setText(localized(testando_ ? QStringLiteral("Gateway Setup Testing") : QStringLiteral("Cloud Setup Test")));
}

void CloudVaultSetupSheet::testar() {
  if (testando_ || !CloudTemplateRules::podeCriar(form_, store_.state().isReady())) return;
  testando_ = true;
  result_->hide();
  refresh();
  QMap<QString, QString> pairs;
  for (const auto& [key, value] : CloudTemplateRules::paresDoMolde(form_)) pairs.insert(key, value);
  const std::optional<QString> model = form_.modelo.isEmpty() ? std::nullopt : std::optional<QString>(form_.modelo);
  // The sheet is the run's context: closing it drops the answer and ends the CLI.
  ClaudeHeadlessProbe::run(pairs, model, this, [this](const ClaudeHeadlessProbe::Result& result) {
    using Kind = ClaudeHeadlessProbe::Result::Kind;
    // Whether it passed, never the CLI's text: that may echo the form's secrets.
    DebugLog::event(QStringLiteral("cloud_setup_tested"),
                    {{QStringLiteral("ok"), result.kind() == Kind::ok ? QStringLiteral("1") : QStringLiteral("0")}});
    switch (result.kind()) {
      case Kind::ok: showResult(localized(QStringLiteral("Cloud Setup Test Ok")), true); break;
      case Kind::failed: showResult(failureText(result.text()), false); break;
      case Kind::timedOut: showResult(localized(QStringLiteral("Cloud Setup Test Timeout")), false); break;
      case Kind::noCli: showResult(localized(QStringLiteral("Cloud Setup Test No Cli")), false); break;
    }
    testando_ = false;
    refresh();
  });
}

// The CLI may echo what it was given: the form's secrets are not in any vault yet, so the
// redactor cannot know them; they become bullets first.
QString CloudVaultSetupSheet::failureText(const QString& message) const {
  QString text = message;
  for (const QString* secret : {&form_.bearer, &form_.secretKey, &form_.sessionToken, &form_.accessKey}) {
    const QString trimmed = secret->trimmed();
    if (!secret->isEmpty()) text.replace(*secret, EnvRedactor::mask());
    if (!trimmed.isEmpty()) text.replace(trimmed, EnvRedactor::mask());
  }
  return localizedFormat(QStringLiteral("Cloud Setup Test Failed"), {EnvRedactor::redact(text)});
}

void CloudVaultSetupSheet::showResult(const QString& text, bool ok) {
  result_->setText(text);
  QPalette palette = result_->palette();
  palette.setColor(QPalette::WindowText, ok ? Theme::Colors::always() : Theme::Colors::deny());
  result_->setPalette(palette);
  result_->setProperty("ok", ok);
  result_->show();
}

void CloudVaultSetupSheet::criar() {
  if (!CloudTemplateRules::podeCriar(form_, store_.state().isReady())) return;
  const QString trimmed = form_.nome.trimmed();
  const QString name = trimmed.isEmpty() ? localized(CloudTemplateRules::defaultNameKey(form_.kind)) : trimmed;
  const EnvVault made = store_.create(name, form_.kind);
  store_.merge(CloudTemplateRules::paresDoMolde(form_), made.id, true);
  const std::optional<EnvVault> stored = store_.vault(made.id);
  if (onCreated_) onCreated_(stored.value_or(made));
  accept();
}
