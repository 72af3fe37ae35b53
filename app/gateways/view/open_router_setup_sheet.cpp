#include "gateways/view/open_router_setup_sheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "gateways/open_router_catalog.h"
#include "gateways/open_router_key_probe.h"
#include "gateways/open_router_vault.h"
#include "gateways/view/open_router_model_picker.h"
#include "gateways/view/setup_sheet_frame.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/url_opener.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "vault/env_vault_store.h"

namespace {

// The key page on the host of the OpenRouter API root.
QUrl keysPage() {
  QUrl url(OpenRouterVault::apiBaseURL());
  url.setPath(QStringLiteral("/keys"));
  url.setQuery(QString());
  return url;
}

}  // namespace

OpenRouterSetupSheet::OpenRouterSetupSheet(EnvVaultStore& store, std::function<void(const EnvVault&)> onCreated,
                                           OpenRouterCatalog* catalog, QWidget* parent)
    : QDialog(parent), store_(store), onCreated_(std::move(onCreated)),
      catalog_(catalog ? catalog : &OpenRouterCatalog::shared()) {
  setObjectName(QStringLiteral("openRouterSetupSheet"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localized(QStringLiteral("OpenRouter Setup Title")));
  setFixedSize(kWidth, kHeight);
  build();
  connect(&store_, &EnvVaultStore::stateChanged, this, &OpenRouterSetupSheet::refresh);
  refresh();
}

void OpenRouterSetupSheet::build() {
  QVBoxLayout* column = SetupSheetFrame::column(this, localized(QStringLiteral("OpenRouter Setup Intro")));
  getKey_ = new QPushButton(localized(QStringLiteral("OpenRouter Setup Get Key")), this);
  getKey_->setObjectName(QStringLiteral("openRouterGetKey"));
  getKey_->setFlat(true);
  getKey_->setAutoDefault(false);
  getKey_->setCursor(Qt::PointingHandCursor);
  getKey_->setFont(DisplayFonts::system(11));
  PlainLabel::setTextColor(getKey_, Theme::Colors::accent());
  connect(getKey_, &QPushButton::clicked, this, [] { UrlOpener::open(keysPage()); });
  column->addWidget(getKey_, 0, Qt::AlignLeft);
  column->addWidget(buildKey());
  column->addWidget(buildTest());
  column->addWidget(HairlineDivider::make(this));
  model_ = new OpenRouterModelPicker(localized(QStringLiteral("OpenRouter Setup Model")),
                                     localized(QStringLiteral("OpenRouter Setup Model Help")), state_.modelo, catalog_, this);
  model_->onChosen = [this](const QString& id) { state_.modelo = id; };
  column->addWidget(model_);
  fastModel_ = new OpenRouterModelPicker(localized(QStringLiteral("OpenRouter Setup Fast Model")),
                                         localized(QStringLiteral("OpenRouter Setup Fast Model Help")), state_.modeloRapido,
                                         catalog_, this);
  fastModel_->onChosen = [this](const QString& id) { state_.modeloRapido = id; };
  column->addWidget(fastModel_);
  column->addStretch(1);
  column->addWidget(buildFooter());
}

QWidget* OpenRouterSetupSheet::buildKey() {
  auto* host = new QWidget(this);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(SetupSheetFrame::label(host, localized(QStringLiteral("OpenRouter Setup Key Label")), 11,
                               Theme::Colors::textPrimary(), QFont::Medium));
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  key_ = new QLineEdit(host);
  key_->setObjectName(QStringLiteral("openRouterKey"));
  key_->setEchoMode(QLineEdit::Password);
  key_->setPlaceholderText(localized(QStringLiteral("OpenRouter Setup Key Placeholder")));
  key_->setFont(DisplayFonts::monospaced(11));
  connect(key_, &QLineEdit::textChanged, this, [this](const QString& text) {
    state_.editKey(text);
    refresh();
  });
  row->addWidget(key_, 1);
  paste_ = new QPushButton(localized(QStringLiteral("OpenRouter Setup Paste")), host);
  paste_->setAutoDefault(false);
  paste_->setFont(DisplayFonts::system(11));
  connect(paste_, &QPushButton::clicked, this, &OpenRouterSetupSheet::paste);
  row->addWidget(paste_);
  column->addLayout(row);
  return host;
}

QWidget* OpenRouterSetupSheet::buildTest() {
  auto* host = new QWidget(this);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  test_ = new QPushButton(host);
  test_->setObjectName(QStringLiteral("openRouterTest"));
  test_->setAutoDefault(false);
  test_->setFont(DisplayFonts::system(11));
  connect(test_, &QPushButton::clicked, this, &OpenRouterSetupSheet::testar);
  row->addWidget(test_);
  result_ = PlainLabel::create(host, DisplayFonts::system(10));
  result_->setObjectName(QStringLiteral("openRouterTestResult"));
  result_->setWordWrap(true);
  result_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  result_->setMaximumHeight(2 * result_->fontMetrics().lineSpacing() + 2);
  row->addWidget(result_, 1);
  return host;
}

QWidget* OpenRouterSetupSheet::buildFooter() {
  auto* host = new QWidget(this);
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  QLabel* note = SetupSheetFrame::label(host, localized(QStringLiteral("OpenRouter Setup Note")), 10, Theme::Colors::textTertiary());
  row->addWidget(note, 1);
  row->addSpacing(8);
  cancel_ = new QPushButton(localized(QStringLiteral("OpenRouter Setup Cancel")), host);
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel_);
  create_ = new QPushButton(localized(QStringLiteral("OpenRouter Setup Create")), host);
  create_->setObjectName(QStringLiteral("openRouterCreate"));
  create_->setDefault(true);
  connect(create_, &QPushButton::clicked, this, &OpenRouterSetupSheet::criar);
  row->addWidget(create_);
  return host;
}

void OpenRouterSetupSheet::refresh() {
  test_->setText(localized(state_.testando ? QStringLiteral("OpenRouter Setup Testing") : QStringLiteral("OpenRouter Setup Test")));
  test_->setEnabled(state_.canTest());
  result_->setVisible(state_.resultado.has_value());
  result_->setText(state_.resultado.value_or(QString()));
  PlainLabel::setTextColor(result_, state_.deuCerto ? Theme::Colors::always() : Theme::Colors::deny());
  create_->setEnabled(state_.canCreate(store_.state().isReady()));
}

void OpenRouterSetupSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (catalog_) catalog_->refreshIfNeeded();
  // Where the controls are, for a desktop test driving the sheet.
  QTimer::singleShot(0, this, [this] {
    const auto centre = [](const QWidget* widget) {
      const QPoint at = widget->mapToGlobal(widget->rect().center());
      return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
    };
    DebugLog::event(QStringLiteral("openrouter_setup_shown"), {{QStringLiteral("key"), centre(key_)},
                                                               {QStringLiteral("paste"), centre(paste_)},
                                                               {QStringLiteral("test"), centre(test_)},
                                                               {QStringLiteral("create"), centre(create_)}});
  });
}

void OpenRouterSetupSheet::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  state_.paste(data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt);
  if (key_->text() != state_.chave) key_->setText(state_.chave);
  refresh();
}

void OpenRouterSetupSheet::testar() {
  if (!state_.canTest()) return;
  const QString tested = state_.startTest();
  refresh();
  QPointer<OpenRouterSetupSheet> self(this);
  OpenRouterKeyProbe::probe(tested, this, [self, tested](const OpenRouterKeyProbe::Result& result) {
    if (!self) return;
    self->state_.finishTest(tested, result);
    const auto* failure = std::get_if<OpenRouterKeyProbe::Failure>(&result);
    DebugLog::event(QStringLiteral("openrouter_setup_tested"),
                    {{QStringLiteral("outcome"), failure ? OpenRouterSetupState::failureName(*failure) : QStringLiteral("ok")}});
    self->refresh();
  });
}

void OpenRouterSetupSheet::criar() {
  if (!state_.canCreate(store_.state().isReady())) return;
  const EnvVault vault = state_.criar(store_);
  DebugLog::event(QStringLiteral("openrouter_setup_created"), {{QStringLiteral("vault"), vault.id}});
  QPointer<OpenRouterSetupSheet> self(this);
  if (onCreated_) onCreated_(vault);
  if (self) self->accept();
}
