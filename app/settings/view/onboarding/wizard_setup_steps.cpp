// The permissions and connect steps.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "bridge/launch/channel_manager.h"
#include "decisions/hook_connector.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/wizard_blocks.h"
#include "settings/view/onboarding/wizard_steps.h"
#include "settings/view/permission_row.h"
#include "settings/view/settings_style.h"

namespace WizardSteps {

namespace {

QVBoxLayout* setupColumn(QWidget* page, const QString& titleKey, const QString& ledeKey) {
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->setAlignment(Qt::AlignTop);
  column->addWidget(WizardBlocks::title(localized(titleKey), page));
  column->addWidget(WizardBlocks::lede(localized(ledeKey), page));
  return column;
}

struct ConnectRow {
  QWidget* row;
  SettingsSymbol* icon;
  QHBoxLayout* layout;
};

ConnectRow connectRow(const QString& icon, Theme::DynamicColor tint, const QString& titleKey, const QString& detailKey,
                      QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  auto* symbol = new SettingsSymbol(icon, DisplayFonts::styleSize(DisplayFonts::TextStyle::title3), tint, row);
  symbol->setFixedWidth(30);
  layout->addWidget(symbol);
  auto* words = new QVBoxLayout;
  words->setSpacing(1);
  words->addWidget(SettingsStyle::label(localized(titleKey), DisplayFonts::system(14.5, QFont::DemiBold),
                                        Theme::Colors::textPrimary, row));
  QLabel* detail = SettingsStyle::label(localized(detailKey), DisplayFonts::system(DisplayFonts::TextStyle::caption),
                                        Theme::Colors::textSecondary, row);
  detail->setWordWrap(true);
  words->addWidget(detail);
  layout->addLayout(words, 1);
  return {row, symbol, layout};
}

// The hook row shows the seal only while the agent's hook is really connected.
void followHook(const ConnectRow& row, HookConnector* connector) {
  const auto paint = [icon = row.icon, connector = QPointer<HookConnector>(connector)] {
    const bool hooked = connector && connector->connected().value(HookConnector::Assistant::claudeCode, false);
    icon->setSymbol(hooked ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.triangle"),
                    hooked ? Theme::Colors::allow : Theme::Colors::cancel);
    icon->setProperty("hooked", hooked);
  };
  paint();
  if (connector) QObject::connect(connector, &HookConnector::connectedChanged, row.row, paint);
}

QWidget* installedMark(QWidget* parent) {
  auto* mark = new QWidget(parent);
  mark->setObjectName(QStringLiteral("cliInstalledMark"));
  auto* layout = new QHBoxLayout(mark);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  const qreal size = DisplayFonts::styleSize(DisplayFonts::TextStyle::caption);
  layout->addWidget(new SettingsSymbol(QStringLiteral("checkmark"), size, Theme::Colors::allow, mark));
  layout->addWidget(SettingsStyle::label(localized(QStringLiteral("Installed")),
                                         DisplayFonts::system(DisplayFonts::TextStyle::caption), Theme::Colors::allow, mark));
  return mark;
}

// "Install Command" until the re-check finds the link; disabled while an install runs.
void addInstallControl(const ConnectRow& row, ChannelManager* channel) {
  auto* install = new QPushButton(localized(QStringLiteral("Install Command")), row.row);
  install->setObjectName(QStringLiteral("installCommand"));
  install->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  QWidget* mark = installedMark(row.row);
  row.layout->addWidget(install);
  row.layout->addWidget(mark);
  const auto show = [install, mark, channel = QPointer<ChannelManager>(channel)] {
    const bool installed = channel && channel->cliInstalled();
    install->setVisible(!installed);
    mark->setVisible(installed);
  };
  show();
  if (!channel) return;
  QObject::connect(channel, &ChannelManager::cliInstalledChanged, row.row, show);
  QObject::connect(install, &QPushButton::clicked, row.row, [install, channel = QPointer<ChannelManager>(channel)] {
    if (!channel) return;
    install->setEnabled(false);
    channel->installCLI([install = QPointer<QPushButton>(install)] {
      if (install) install->setEnabled(true);
    });
  });
}

}  // namespace

QWidget* permissions(const WizardStepParts& parts, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("permissionsStep"));
  QVBoxLayout* column = setupColumn(page, QStringLiteral("Permissions"), QStringLiteral("Grant permissions description"));
  QVBoxLayout* inCard = nullptr;
  column->addWidget(WizardBlocks::card(page, &inCard));
  if (!parts.center) return page;
  if (parts.raiseWizard) parts.center->activate = parts.raiseWizard;
  const Permission order[] = {Permission::camera, Permission::microphone, Permission::speech, Permission::accessibility};
  for (Permission permission : order) {
    if (permission != order[0]) inCard->addWidget(SettingsStyle::divider(page));
    PermissionRow::WizardVariant variant{permission != Permission::accessibility};
    inCard->addWidget(new PermissionRow(*parts.center, permission, PermissionRow::textsOf(permission), variant, page));
  }
  return page;
}

QWidget* connect(const WizardStepParts& parts, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("connectStep"));
  QVBoxLayout* column = setupColumn(page, QStringLiteral("Wizard Connect Title"), QStringLiteral("Wizard Connect Lede"));
  QVBoxLayout* inCard = nullptr;
  column->addWidget(WizardBlocks::card(page, &inCard));
  const ConnectRow hook = connectRow(QStringLiteral("checkmark.seal.fill"), Theme::Colors::allow,
                                     QStringLiteral("Wizard Connect Hook"), QStringLiteral("Wizard Connect Hook Detail"), page);
  hook.row->setObjectName(QStringLiteral("hookRow"));
  followHook(hook, parts.connector);
  inCard->addWidget(hook.row);
  inCard->addWidget(SettingsStyle::divider(page));
  const ConnectRow session = connectRow(QStringLiteral("folder.fill"), Theme::Colors::accent, QStringLiteral("Wizard Connect Session"),
                                        QStringLiteral("Wizard Connect Session Detail"), page);
  auto* open = new QPushButton(localized(QStringLiteral("Open Session")), session.row);
  open->setObjectName(QStringLiteral("openSession"));
  open->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  SettingsStyle::tintProminent(open);
  QObject::connect(open, &QPushButton::clicked, page, [channel = parts.channel] {
    if (channel) channel->launchSessionChoosingFolder();
  });
  session.layout->addWidget(open);
  inCard->addWidget(session.row);
  inCard->addWidget(SettingsStyle::divider(page));
  const ConnectRow cli = connectRow(QStringLiteral("terminal.fill"), Theme::Colors::accent, QStringLiteral("Wizard Connect CLI"),
                                    QStringLiteral("Wizard Connect CLI Detail"), page);
  addInstallControl(cli, parts.channel);
  inCard->addWidget(cli.row);
  column->addWidget(SettingsStyle::label(localized(QStringLiteral("Wizard Connect Skip Hint")),
                                         DisplayFonts::system(DisplayFonts::TextStyle::caption), Theme::Colors::textTertiary, page));
  return page;
}

}  // namespace WizardSteps
