#include "settings/view/help_section.h"

#include <QLabel>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "settings/view/settings_style.h"
#include "settings/view/settings_symbols.h"

HelpSection::HelpSection(const std::optional<QUrl>& feedback, const std::optional<QUrl>& support, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* header = new QVBoxLayout;
  header->setSpacing(3);
  header->addWidget(SettingsStyle::sectionTitle(localized(QStringLiteral("Help and feedback")), this));
  header->addWidget(SettingsStyle::caption(localized(QStringLiteral("Help and feedback description")), this));
  layout->addLayout(header);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  if (feedback) row->addWidget(feedback_ = linkButton(QStringLiteral("Send feedback"),
                                                      QStringLiteral("bubble.left.and.text.bubble.right"), *feedback));
  if (support) row->addWidget(support_ = linkButton(QStringLiteral("Get support"), QStringLiteral("lifepreserver"), *support));
  row->addStretch(1);
  layout->addLayout(row);
}

QPushButton* HelpSection::linkButton(const QString& key, const QString& symbol, const QUrl& address) {
  auto* button = new QPushButton(localized(key), this);
  button->setFont(DisplayFonts::system(DisplayFonts::TextStyle::caption));
  button->setIcon(SettingsSymbols::icon(symbol, 14, Theme::Colors::textSecondary()));
  connect(button, &QPushButton::clicked, this, [address] { QDesktopServices::openUrl(address); });
  return button;
}
