#include "scm/commit_message/view/commit_message_ai_sheet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbols.h"
#include "scm/commit_message/apple_intelligence_client.h"
#include "scm/commit_message/commit_message_ai_variable.h"
#include "scm/commit_message/view/commit_message_scope_row.h"
#include "vault/env_redactor.h"
#include "worktrees/view/worktree_hook_variable_flow.h"

namespace {

QLabel* sheetLabel(QWidget* parent, const QString& text, qreal size, QFont::Weight weight, bool secondary) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size, weight));
  label->setText(text);
  label->setWordWrap(true);
  if (secondary) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::Colors::textSecondary());
    label->setPalette(palette);
  }
  return label;
}

QVBoxLayout* column(QWidget* widget, int spacing) {
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

QString colorCss(const QColor& color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

// The editors' frame: the background in a rounded rectangle with a hairline.
QString framedCss(const QString& type) {
  return QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: 6px; padding: %4px; }")
      .arg(type, colorCss(Theme::Colors::background()), colorCss(Theme::Colors::hairline()),
           type == QLatin1String("QPlainTextEdit") ? QStringLiteral("8") : QStringLiteral("2"));
}

QIcon symbolIcon(const QString& name, const QColor& color) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, name, QRectF(4, 4, 24, 24), color);
  return QIcon(pixmap);
}

}  // namespace

CommitMessageAISheet::CommitMessageAISheet(const QString& mainRoot, const QString& repoName,
                                           std::function<void()> onSaved, QWidget* parent)
    : QDialog(parent), mainRoot_(mainRoot), onSaved_(std::move(onSaved)) {
  setObjectName(QStringLiteral("commitMessageAISheet"));
  setWindowTitle(localized(QStringLiteral("Source Control AI Settings Title")));
  setMinimumSize(480, 380);
  onToast = [](const QString& text, Toaster::Style style) { Toaster::shared().show(EnvRedactor::redact(text), style); };
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(16, 16, 16, 16);
  stack->setSpacing(12);
  stack->addWidget(makeHeader(repoName));
  stack->addWidget(makeProviderPicker());
  stack->addWidget(makeCliArgsField());
  stack->addWidget(makeTemplateField(), 1);
  stack->addWidget(makeVariableChips());
  stack->addWidget(makeSaveScopePicker());
  auto* footer = new QHBoxLayout;
  footer->addStretch(1);
  saveButton_ = new QPushButton(symbolIcon(QStringLiteral("square.and.arrow.down"), Theme::Colors::textPrimary()),
                                localized(QStringLiteral("Source Control AI Save Defaults")), this);
  saveButton_->setObjectName(QStringLiteral("saveDefaults"));
  saveButton_->setDefault(true);
  saveButton_->setAutoDefault(false);
  connect(saveButton_, &QPushButton::clicked, this, &CommitMessageAISheet::save);
  footer->addWidget(saveButton_);
  stack->addLayout(footer);
  load();
}

QWidget* CommitMessageAISheet::makeHeader(const QString& repoName) {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* titles = new QWidget(header);
  QVBoxLayout* titleColumn = column(titles, 2);
  titleColumn->addWidget(sheetLabel(titles, localized(QStringLiteral("Source Control AI Settings Title")), 14,
                                    QFont::DemiBold, false));
  titleColumn->addWidget(sheetLabel(titles, localized(QStringLiteral("Source Control AI Settings Repo Subtitle")).arg(repoName),
                                    11, QFont::Normal, true));
  row->addWidget(titles, 1);
  auto* close = new QToolButton(header);
  close->setObjectName(QStringLiteral("closeSheet"));
  close->setAutoRaise(true);
  close->setIcon(symbolIcon(QStringLiteral("xmark"), Theme::Colors::textSecondary()));
  close->setIconSize(QSize(11, 11));
  connect(close, &QToolButton::clicked, this, &QDialog::reject);
  closeButton_ = close;
  row->addWidget(close, 0, Qt::AlignVCenter);
  return header;
}

QWidget* CommitMessageAISheet::makeProviderPicker() {
  auto* section = new QWidget(this);
  QVBoxLayout* layout = column(section, 4);
  layout->addWidget(sheetLabel(section, localized(QStringLiteral("Source Control AI Provider")), 11, QFont::Medium, true));
  providerPicker_ = new QComboBox(section);
  for (CommitMessageAIProvider provider : CommitMessageAIProviders::selectableCases()) {
    const QString key = provider == CommitMessageAIProvider::claudeCode
                            ? QStringLiteral("Source Control AI Provider Claude Code")
                            : QStringLiteral("Source Control AI Provider Apple Intelligence");
    providerPicker_->addItem(localized(key), CommitMessageAIProviders::rawValue(provider));
  }
  connect(providerPicker_, &QComboBox::activated, this, [this](int index) {
    if (auto provider = CommitMessageAIProviders::fromRawValue(providerPicker_->itemData(index).toString()))
      setProvider(*provider);
  });
  layout->addWidget(providerPicker_, 0, Qt::AlignLeft);
  providerNote_ = sheetLabel(section, QString(), 10, QFont::Normal, true);
  providerNote_->setObjectName(QStringLiteral("providerNote"));
  layout->addWidget(providerNote_);
  return section;
}

QWidget* CommitMessageAISheet::makeCliArgsField() {
  cliArgsSection_ = new QWidget(this);
  QVBoxLayout* layout = column(cliArgsSection_, 4);
  layout->addWidget(sheetLabel(cliArgsSection_, localized(QStringLiteral("Source Control AI CLI Args")), 11, QFont::Medium, true));
  cliArgsField_ = new QLineEdit(cliArgsSection_);
  cliArgsField_->setObjectName(QStringLiteral("cliArgs"));
  cliArgsField_->setFont(DisplayFonts::monospaced(11));
  layout->addWidget(cliArgsField_);
  layout->addWidget(sheetLabel(cliArgsSection_, localized(QStringLiteral("Source Control AI CLI Args Hint")), 10, QFont::Normal, true));
  return cliArgsSection_;
}

QWidget* CommitMessageAISheet::makeTemplateField() {
  auto* section = new QWidget(this);
  QVBoxLayout* layout = column(section, 4);
  layout->addWidget(sheetLabel(section, localized(QStringLiteral("Source Control AI Template")), 11, QFont::Medium, true));
  templateEditor_ = new QPlainTextEdit(section);
  templateEditor_->setObjectName(QStringLiteral("template"));
  templateEditor_->setFont(DisplayFonts::monospaced(11));
  templateEditor_->setMinimumHeight(120);
  templateEditor_->setStyleSheet(framedCss(QStringLiteral("QPlainTextEdit")));
  layout->addWidget(templateEditor_, 1);
  return section;
}

QWidget* CommitMessageAISheet::makeVariableChips() {
  auto* section = new QWidget(this);
  QVBoxLayout* layout = column(section, 4);
  layout->addWidget(sheetLabel(section, localized(QStringLiteral("Source Control AI Variables")), 10, QFont::DemiBold, true));
  chipArea_ = new QWidget(section);
  // The chips wrap as the worktree hooks sheet's do.
  auto* flow = new WorktreeHookVariableFlow(chipArea_, 4);
  const QString chipCss = QStringLiteral("QPushButton { background: %1; border: none; border-radius: 9px; padding: 4px 8px; }")
                              .arg(colorCss(Theme::withOpacity(Theme::Colors::rowFill(), 0.5)));
  for (CommitMessageAIVariable variable : CommitMessageAIVariables::all) {
    auto* chip = new QPushButton(CommitMessageAIVariables::placeholder(variable), chipArea_);
    chip->setFont(DisplayFonts::monospaced(10));
    chip->setToolTip(localized(CommitMessageAIVariables::helpKey(variable)));
    chip->setStyleSheet(chipCss);
    chip->setAutoDefault(false);
    const int index = static_cast<int>(chips_.size());
    connect(chip, &QPushButton::clicked, this, [this, index] { insertVariable(index); });
    flow->addWidget(chip);
    chips_.append(chip);
  }
  layout->addWidget(chipArea_);
  return section;
}

QWidget* CommitMessageAISheet::makeSaveScopePicker() {
  auto* picker = new QWidget(this);
  picker->setObjectName(QStringLiteral("saveScopePicker"));
  picker->setStyleSheet(QStringLiteral("#saveScopePicker { background: %1; border: 1px solid %2; border-radius: 6px; }")
                            .arg(colorCss(Theme::Colors::background()), colorCss(Theme::Colors::hairline())));
  picker->setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(picker);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  for (CommitMessageAISaveScope scope : {CommitMessageAISaveScope::repository, CommitMessageAISaveScope::global}) {
    const QString key = scope == CommitMessageAISaveScope::repository ? QStringLiteral("Source Control AI Save Repo")
                                                                      : QStringLiteral("Source Control AI Save Global");
    auto* row = new CommitMessageScopeRow(localized(key), picker);
    row->onClick = [this, scope] { setSaveScope(scope); };
    layout->addWidget(row);
    scopeRows_.append(row);
  }
  setSaveScope(saveScope_);
  return picker;
}

void CommitMessageAISheet::load() {
  templateEditor_->setPlainText(CommitMessageAISettings::templateText(mainRoot_));
  cliArgsField_->setText(CommitMessageAISettings::cliArgs(mainRoot_));
  CommitMessageAIProvider provider = CommitMessageAISettings::provider(mainRoot_);
  if (!CommitMessageAIProviders::isSelectable(provider)) provider = CommitMessageAIProviders::defaultProvider();
  setProvider(provider);
}

QString CommitMessageAISheet::templateText() const { return templateEditor_->toPlainText(); }

QString CommitMessageAISheet::cliArgs() const { return cliArgsField_->text(); }

void CommitMessageAISheet::setProvider(CommitMessageAIProvider provider) {
  provider_ = provider;
  const int index = providerPicker_->findData(CommitMessageAIProviders::rawValue(provider));
  if (index >= 0) providerPicker_->setCurrentIndex(index);
  updateProviderSections();
}

void CommitMessageAISheet::updateProviderSections() {
  const bool onDevice = provider_ == CommitMessageAIProvider::appleIntelligence;
  const std::optional<QString> reason = onDevice ? AppleIntelligenceClient::availabilityMessage() : std::nullopt;
  providerNote_->setText(reason.value_or(QString()));
  providerNote_->setVisible(reason.has_value());
  // The arguments are kept (and saved) while hidden.
  cliArgsSection_->setVisible(provider_ == CommitMessageAIProvider::claudeCode);
}

void CommitMessageAISheet::setSaveScope(CommitMessageAISaveScope scope) {
  saveScope_ = scope;
  for (int i = 0; i < scopeRows_.size(); ++i)
    scopeRows_[i]->setSelected((i == 0) == (scope == CommitMessageAISaveScope::repository));
}

void CommitMessageAISheet::insertVariable(int index) {
  if (index < 0 || index >= static_cast<int>(CommitMessageAIVariables::all.size())) return;
  templateEditor_->setPlainText(templateText() +
                                CommitMessageAIVariables::placeholder(CommitMessageAIVariables::all[size_t(index)]));
}

void CommitMessageAISheet::save() {
  CommitMessageAISettings::save(saveScope_, mainRoot_, templateText(), cliArgs(), provider_);
  if (onToast) onToast(localized(QStringLiteral("Source Control AI Saved")), Toaster::Style::success);
  if (onSaved_) onSaved_();
  accept();
}
