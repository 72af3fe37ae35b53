#include "gateways/view/gateway_vault_setup_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "gateways/gateway_catalog.h"
#include "gateways/view/gateway_model_field.h"
#include "gateways/view/gateway_preset_picker.h"
#include "gateways/view/setup_sheet_frame.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols/vault_symbols.h"
#include "vault/env_vault_store.h"

namespace {

// A column of `spacing` with no margins, on a new host widget.
QVBoxLayout* gatewaySheetBlock(QWidget* parent, QWidget*& host, int spacing) {
  host = new QWidget(parent);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  return column;
}

// A result line of at most three wrapped lines.
QLabel* gatewaySheetResult(QWidget* parent, const QString& name) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(10));
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  label->setMaximumHeight(3 * label->fontMetrics().lineSpacing() + 2);
  label->hide();
  return label;
}

QPushButton* gatewaySheetButton(QWidget* parent, const QString& name) {
  auto* button = new QPushButton(parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  button->setFont(DisplayFonts::system(11));
  return button;
}

}  // namespace

GatewayVaultSetupSheet::GatewayVaultSetupSheet(EnvVaultStore& store, std::function<void(const EnvVault&)> onCreated,
                                               GatewayCatalog* catalog, GatewayPresetSections::SheetAvailable available,
                                               QWidget* parent)
    : QDialog(parent), store_(store), onCreated_(std::move(onCreated)),
      catalog_(catalog ? catalog : &GatewayCatalog::shared()), available_(std::move(available)) {
  setObjectName(QStringLiteral("gatewayVaultSetupSheet"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localized(QStringLiteral("Gateway Setup Title")));
  setFixedSize(kWidth, kHeight);
  build();
  connect(&store_, &EnvVaultStore::stateChanged, this, &GatewayVaultSetupSheet::refresh);
  refresh();
}

void GatewayVaultSetupSheet::build() {
  QVBoxLayout* column = SetupSheetFrame::column(this, localized(QStringLiteral("Gateway Setup Intro")));
  column->addWidget(buildUrl());
  column->addWidget(buildKey());
  column->addWidget(buildTest());
  column->addWidget(HairlineDivider::make(this));
  column->addWidget(buildModels());
  column->addWidget(buildMessage());
  column->addStretch(1);
  column->addWidget(buildFooter());
}

QWidget* GatewayVaultSetupSheet::buildUrl() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 4);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Base URL Label")), 11,
                                      Theme::Colors::textPrimary(), QFont::Medium));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  url_ = new QLineEdit(host);
  url_->setObjectName(QStringLiteral("gatewaySetupUrl"));
  url_->setPlaceholderText(localized(QStringLiteral("Gateway Setup Base URL Placeholder")));
  url_->setFont(DisplayFonts::monospaced(11));
  connect(url_, &QLineEdit::textChanged, this, &GatewayVaultSetupSheet::urlEdited);
  row->addWidget(url_, 1);
  browse_ = new QToolButton(host);
  browse_->setObjectName(QStringLiteral("gatewaySetupBrowse"));
  browse_->setIcon(Symbols::vaultIcon(QStringLiteral("magnifyingglass"), 14, Theme::Colors::textSecondary()));
  browse_->setToolTip(localized(QStringLiteral("Gateway Preset Browse")));
  connect(browse_, &QToolButton::clicked, this, &GatewayVaultSetupSheet::openPresets);
  row->addWidget(browse_);
  column->addLayout(row);
  refused_ = SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Plain Http Refused")), 10, Theme::Colors::deny());
  refused_->setObjectName(QStringLiteral("gatewaySetupPlainHttpRefused"));
  column->addWidget(refused_);
  credentials_ = SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Url Credentials Unused")), 10,
                                        Theme::Colors::deny());
  credentials_->setObjectName(QStringLiteral("gatewaySetupUrlCredentials"));
  column->addWidget(credentials_);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Base URL Help")), 10, Theme::Colors::textTertiary()));
  return host;
}

QWidget* GatewayVaultSetupSheet::buildKey() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 4);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Key Label")), 11,
                                      Theme::Colors::textPrimary(), QFont::Medium));
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  key_ = new QLineEdit(host);
  key_->setObjectName(QStringLiteral("gatewaySetupKey"));
  key_->setEchoMode(QLineEdit::Password);
  key_->setPlaceholderText(localized(QStringLiteral("Gateway Setup Key Placeholder")));
  key_->setFont(DisplayFonts::monospaced(11));
  connect(key_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (state_.editKey(text)) refresh();
  });
  row->addWidget(key_, 1);
  paste_ = gatewaySheetButton(host, QStringLiteral("gatewaySetupPaste"));
  paste_->setText(localized(QStringLiteral("Gateway Setup Paste")));
  connect(paste_, &QPushButton::clicked, this, &GatewayVaultSetupSheet::paste);
  row->addWidget(paste_);
  column->addLayout(row);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Key Help")), 10, Theme::Colors::textTertiary()));
  return host;
}

QWidget* GatewayVaultSetupSheet::buildTest() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  test_ = gatewaySheetButton(host, QStringLiteral("gatewaySetupTest"));
  connect(test_, &QPushButton::clicked, this, &GatewayVaultSetupSheet::testar);
  row->addWidget(test_, 0, Qt::AlignTop);
  result_ = gatewaySheetResult(host, QStringLiteral("gatewaySetupTestResult"));
  row->addWidget(result_, 1);
  column->addLayout(row);
  notice_ = SetupSheetFrame::label(host, QString(), 10, Theme::Colors::textSecondary());
  notice_->setObjectName(QStringLiteral("gatewaySetupTrimmed"));
  column->addWidget(notice_);
  return host;
}

QWidget* GatewayVaultSetupSheet::buildModels() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 8);
  model_ = new GatewayModelField(localized(QStringLiteral("Vault Gateway Model")),
                                 localized(QStringLiteral("Vault Gateway Model Help")), state_.base(), catalog_, host);
  model_->onChanged = [this](const QString& text) {
    state_.modelo = text;
    refresh();
  };
  column->addWidget(model_);
  fastModel_ = new GatewayModelField(localized(QStringLiteral("Vault Gateway Fast Model")),
                                     localized(QStringLiteral("Vault Gateway Fast Model Help")), state_.base(), catalog_, host);
  fastModel_->onChanged = [this](const QString& text) { state_.modeloRapido = text; };
  column->addWidget(fastModel_);
  return host;
}

QWidget* GatewayVaultSetupSheet::buildMessage() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 4);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  message_ = gatewaySheetButton(host, QStringLiteral("gatewaySetupMessageProbe"));
  connect(message_, &QPushButton::clicked, this, &GatewayVaultSetupSheet::provar);
  row->addWidget(message_, 0, Qt::AlignTop);
  messageResult_ = gatewaySheetResult(host, QStringLiteral("gatewaySetupMessageResult"));
  row->addWidget(messageResult_, 1);
  column->addLayout(row);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Message Probe Note")), 10,
                                      Theme::Colors::textTertiary()));
  return host;
}

QWidget* GatewayVaultSetupSheet::buildFooter() {
  QWidget* host = nullptr;
  QVBoxLayout* column = gatewaySheetBlock(this, host, 8);
  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(8);
  nameRow->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Name")), 11,
                                       Theme::Colors::textPrimary(), QFont::Medium));
  name_ = new QLineEdit(host);
  name_->setObjectName(QStringLiteral("gatewaySetupName"));
  name_->setPlaceholderText(localized(QStringLiteral("Vault Gateway Default Name")));
  name_->setFont(DisplayFonts::system(11));
  connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { state_.nome = text; });
  nameRow->addWidget(name_, 1);
  column->addLayout(nameRow);
  auto* row = new QHBoxLayout;
  row->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("Gateway Setup Note")), 10, Theme::Colors::textTertiary()), 1);
  row->addSpacing(8);
  cancel_ = gatewaySheetButton(host, QStringLiteral("gatewaySetupCancel"));
  cancel_->setText(localized(QStringLiteral("Gateway Setup Cancel")));
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel_);
  create_ = gatewaySheetButton(host, QStringLiteral("gatewaySetupCreate"));
  create_->setText(localized(QStringLiteral("Gateway Setup Create")));
  create_->setDefault(true);
  connect(create_, &QPushButton::clicked, this, &GatewayVaultSetupSheet::criar);
  row->addWidget(create_);
  column->addLayout(row);
  return host;
}

void GatewayVaultSetupSheet::refresh() {
  test_->setText(localized(state_.testando ? QStringLiteral("Gateway Setup Testing") : QStringLiteral("Gateway Setup Test")));
  test_->setEnabled(state_.podeTestar());
  result_->setVisible(state_.resultado.has_value());
  result_->setText(state_.resultado.value_or(QString()));
  PlainLabel::setTextColor(result_, state_.deuCerto ? Theme::Colors::always() : Theme::Colors::deny());
  notice_->setVisible(state_.aviso.has_value());
  notice_->setText(state_.aviso ? localizedFormat(QStringLiteral("Gateway Setup Test Trimmed"), {*state_.aviso}) : QString());
  refused_->setVisible(state_.plainHttpRefused());
  credentials_->setVisible(state_.credentialsInUrl());
  message_->setText(localized(state_.provando ? QStringLiteral("Gateway Setup Testing")
                                              : QStringLiteral("Gateway Setup Message Probe")));
  message_->setEnabled(state_.podeProvar());
  messageResult_->setVisible(state_.resultadoMensagem.has_value());
  messageResult_->setText(state_.resultadoMensagem.value_or(QString()));
  PlainLabel::setTextColor(messageResult_, state_.mensagemOk ? Theme::Colors::always() : Theme::Colors::deny());
  create_->setEnabled(state_.podeCriar(store_.state().isReady()));
}

GatewayPresetPicker* GatewayVaultSetupSheet::presetPicker() const { return picker_; }
