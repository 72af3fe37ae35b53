#include "card/view/agent_cli_missing_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "card/card_terminal_font.h"
#include "kit/localization_manager.h"

AgentCliMissingPanel::AgentCliMissingPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("agentCliMissing"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  title_ = new QLabel(localized(QStringLiteral("Agent CLI Missing")), this);
  places_ = new QLabel(this);
  install_ = new QLabel(localizedFormat(QStringLiteral("Agent CLI Install"), {QString::fromLatin1(kInstallLine)}), this);
  for (QLabel* label : {title_, places_, install_}) {
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
  }
  tryAgain_ = new QPushButton(localized(QStringLiteral("Agent CLI Try Again")), this);
  tryAgain_->setCursor(Qt::PointingHandCursor);
  connect(tryAgain_, &QPushButton::clicked, this, [this] { if (onTryAgain) onTryAgain(); });
  column->addWidget(tryAgain_, 0, Qt::AlignLeft);
  column->addStretch(1);
  setFontSize(13);
}

void AgentCliMissingPanel::setPlaces(const QStringList& places) {
  places_->setText(localizedFormat(QStringLiteral("Agent CLI Looked In"), {places.join(QLatin1Char('\n'))}));
}

void AgentCliMissingPanel::setFontSize(qreal points) {
  const QFont font = CardTerminalFont::monospaced(points);
  for (QLabel* label : {title_, places_, install_}) label->setFont(font);
  QFont bold = font;
  bold.setBold(true);
  title_->setFont(bold);
}

QString AgentCliMissingPanel::shownText() const {
  return QStringList{title_->text(), places_->text(), install_->text(), tryAgain_->text()}.join(QLatin1Char('\n'));
}
