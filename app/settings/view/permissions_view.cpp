#include "settings/view/permissions_view.h"

#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include "decisions/hook_connector.h"
#include "gateways/messages_client.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "settings/help_links.h"
#include "settings/permissions_center.h"
#include "settings/view/connect_section.h"
#include "settings/view/denylist_section.h"
#include "settings/view/display_section.h"
#include "settings/view/general_section.h"
#include "settings/view/help_section.h"
#include "settings/view/language_row.h"
#include "settings/view/permission_section.h"
#include "settings/view/settings_style.h"

namespace {

ModelProbe::Tester messagesApiTester() {
  return [](const QString& model, QObject* context, std::function<void(bool, const QString&)> done) {
    MessagesClient::probe(model, context, [done = std::move(done)](const MessagesClient::Outcome& outcome) {
      done(outcome.isSuccess(), outcome.text());
    });
  };
}

}  // namespace

PermissionsView::PermissionsView(Parts parts, QWidget* parent)
    : QScrollArea(parent), parts_(std::move(parts)), probe_(parts_.tester ? parts_.tester : messagesApiTester()) {
  setObjectName(QStringLiteral("permissionsView"));
  setFixedSize(kWidth, kHeight);
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Queued: the change may come from a control of the column itself (the language picker), which
  // must not be deleted while it is still signalling.
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, this, &PermissionsView::build,
          Qt::QueuedConnection);
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, &PermissionsView::build, Qt::QueuedConnection);
  build();
}

void PermissionsView::build() {
  const int scrolled = verticalScrollBar()->value();
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(16);
  layout->addWidget(connect_ = new ConnectSection(*parts_.connector, parts_.usage, probe_, column));
  layout->addWidget(SettingsStyle::divider(column));
  layout->addWidget(permissions_ = new PermissionSection(*parts_.center, column));
  layout->addWidget(SettingsStyle::divider(column));
  layout->addWidget(language_ = new LanguageRow(parts_.bindings, column));
  layout->addWidget(SettingsStyle::divider(column));
  layout->addWidget(display_ = new DisplaySection(parts_.bindings, column));
  layout->addWidget(SettingsStyle::divider(column));
  layout->addWidget(general_ = new GeneralSection(parts_.bindings, column));
  layout->addWidget(SettingsStyle::divider(column));
  layout->addWidget(denylist_ = new DenylistSection(*parts_.policy, column));
  // A heading with nothing under it helps no one: the section shows only with an address to open.
  const std::optional<QUrl> feedback = HelpLinks::feedback();
  const std::optional<QUrl> support = HelpLinks::support();
  help_ = nullptr;
  if (feedback || support) {
    layout->addWidget(SettingsStyle::divider(column));
    layout->addWidget(help_ = new HelpSection(feedback, support, column));
  }
  layout->addStretch(1);
  // The old column (and every connection of its sections) goes with the replacement.
  setWidget(column);
  applyBackground();
  verticalScrollBar()->setValue(scrolled);
}

void PermissionsView::applyBackground() {
  for (QWidget* surface : {static_cast<QWidget*>(this), viewport(), widget()}) {
    QPalette palette = surface->palette();
    palette.setColor(QPalette::Window, Theme::Colors::background());
    surface->setPalette(palette);
    surface->setAutoFillBackground(true);
  }
}

void PermissionsView::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  if (parts_.center) parts_.center->refresh();
  if (parts_.connector) parts_.connector->refresh();
  if (display_) display_->reloadScreens();
}
