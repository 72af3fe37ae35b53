// The gateway setup sheet's actions: the preset popup, paste, the two tests and Create.
#include <QClipboard>
#include <algorithm>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "gateways/cloud_setup_intent.h"
#include "gateways/gateway_catalog.h"
#include "gateways/open_router_setup_intent.h"
#include "gateways/view/gateway_model_field.h"
#include "gateways/view/gateway_preset_picker.h"
#include "gateways/view/gateway_vault_setup_sheet.h"
#include "kit/debug_log.h"
#include "vault/env_vault_store.h"

void GatewayVaultSetupSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Where the controls are, for a desktop test driving the sheet.
  QTimer::singleShot(0, this, [this] {
    const auto centre = [](const QWidget* widget) {
      const QPoint at = widget->mapToGlobal(widget->rect().center());
      return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
    };
    DebugLog::event(QStringLiteral("gateway_setup_shown"),
                    {{QStringLiteral("size"), QStringLiteral("%1x%2").arg(width()).arg(height())},
                     {QStringLiteral("url"), centre(url_)},
                     {QStringLiteral("browse"), centre(browse_)},
                     {QStringLiteral("key"), centre(key_)},
                     {QStringLiteral("test"), centre(test_)},
                     {QStringLiteral("model"), centre(model_)},
                     {QStringLiteral("message"), centre(message_)},
                     {QStringLiteral("create"), centre(create_)}});
  });
}

void GatewayVaultSetupSheet::openPresets() {
  if (picker_) return;
  // A new picker each time, so the search starts empty; it sits above the browse button.
  picker_ = new GatewayPresetPicker([this](const GatewayPreset& preset) { pick(preset); },
                                    [this](std::optional<VaultKind> kind) { openOwnSheet(kind); }, available_, this);
  picker_->setAttribute(Qt::WA_DeleteOnClose);
  picker_->adjustSize();
  const QPoint anchor = browse_->mapToGlobal(QPoint(browse_->width(), 0));
  QPoint at(anchor.x() - picker_->width(), anchor.y() - picker_->height());
  // Below the button when there is no room above it on the screen.
  if (const QScreen* screen = browse_->screen()) {
    const QRect room = screen->availableGeometry();
    if (at.y() < room.top()) at.setY(anchor.y() + browse_->height());
    at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - picker_->width())));
  }
  picker_->move(at);
  picker_->show();
  picker_->setFocus();
}

void GatewayVaultSetupSheet::pick(const GatewayPreset& preset) {
  if (picker_) picker_->close();
  state_.aplicar(preset);
  const QSignalBlocker blockUrl(url_);
  url_->setText(state_.url);
  name_->setText(state_.nome);
  urlEdited(state_.url);
}

void GatewayVaultSetupSheet::openOwnSheet(std::optional<VaultKind> kind) {
  if (picker_) picker_->close();
  reject();
  if (kind) CloudSetupIntent::shared().request(*kind);
  else OpenRouterSetupIntent::shared().request();
}

void GatewayVaultSetupSheet::urlEdited(const QString& text) {
  state_.editUrl(text);
  model_->setBaseURL(state_.base());
  fastModel_->setBaseURL(state_.base());
  refresh();
}

void GatewayVaultSetupSheet::paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!data || !data->hasText()) return;
  state_.paste(data->text());
  const QSignalBlocker block(key_);
  key_->setText(state_.chave);
  refresh();
}

void GatewayVaultSetupSheet::testar() {
  if (!state_.podeTestar()) return;
  const std::optional<GatewaySetupState::ReachStart> start = state_.startReach();
  if (!start) return;
  refresh();
  // The sheet is the probe's context: closing it cancels the request.
  GatewayProbe::reach(start->base, start->chave, this, [this, start = *start](const GatewayProbe::Reach& reach) {
    const bool passed = state_.finishReach(start, reach);
    DebugLog::event(QStringLiteral("gateway_setup_tested"),
                    {{QStringLiteral("reachable"), reach.reachable ? QStringLiteral("1") : QStringLiteral("0")},
                     {QStringLiteral("models"), QString::number(reach.modelCount.value_or(-1))},
                     {QStringLiteral("applied"), state_.resultado ? QStringLiteral("1") : QStringLiteral("0")}});
    if (passed && catalog_) catalog_->refreshNow(start.base, start.chave);
    refresh();
  });
}

void GatewayVaultSetupSheet::provar() {
  if (!state_.podeProvar()) return;
  const std::optional<GatewaySetupState::MessageStart> start = state_.startMessage();
  if (!start) return;
  refresh();
  GatewayProbe::message(start->base, start->chave, start->modelo, this,
                        [this, start = *start](const GatewayProbe::MessageResult& result) {
                          state_.finishMessage(start, result);
                          DebugLog::event(QStringLiteral("gateway_setup_message_probed"),
                                          {{QStringLiteral("outcome"), result.describe()}});
                          refresh();
                        });
}

void GatewayVaultSetupSheet::criar() {
  if (!state_.podeCriar(store_.state().isReady())) return;
  const EnvVault vault = state_.criar(store_);
  DebugLog::event(QStringLiteral("gateway_setup_created"), {{QStringLiteral("vault"), vault.id}});
  QPointer<GatewayVaultSetupSheet> self(this);
  if (onCreated_) onCreated_(vault);
  if (self) self->accept();
}
