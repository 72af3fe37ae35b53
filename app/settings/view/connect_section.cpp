#include "settings/view/connect_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "settings/view/assistant_card.h"
#include "settings/view/model_block.h"
#include "settings/view/settings_style.h"

ConnectSection::ConnectSection(HookConnector& connector, UsageStore* usage, ModelProbe& probe, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(16);
  auto* header = new QVBoxLayout;
  header->setSpacing(3);
  header->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("Connect")), this));
  header->addWidget(SettingsStyle::caption(localized(QStringLiteral("Install hook description")), this));
  layout->addLayout(header);
  for (const HookConnector::Assistant assistant : HookConnector::allCases) {
    QWidget* extra = nullptr;
    if (assistant == HookConnector::Assistant::claudeCode) extra = modelBlock_ = new ModelBlock(probe, this);
    auto* card = new AssistantCard(connector, assistant, usage, extra, this);
    cards_.append(card);
    layout->addWidget(card);
  }
}
