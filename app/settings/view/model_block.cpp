#include "settings/view/model_block.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gateways/claude_model.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "settings/model_probe.h"
#include "settings/view/settings_style.h"

ModelBlock::ModelBlock(ModelProbe& probe, QWidget* parent) : QWidget(parent), probe_(&probe) {
  setObjectName(QStringLiteral("modelBlock"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  auto* row = new QHBoxLayout;
  const QFont caption = DisplayFonts::system(DisplayFonts::TextStyle::caption);
  row->addWidget(SettingsStyle::label(localized(QStringLiteral("Conversation Model")), caption,
                                      Theme::Colors::textSecondary, this));
  row->addStretch(1);
  picker_ = new QComboBox(this);
  picker_->setObjectName(QStringLiteral("modelPicker"));
  picker_->setFont(caption);
  for (const ClaudeModel model : ClaudeModels::allCases)
    picker_->addItem(ClaudeModels::label(model), ClaudeModels::rawValue(model));
  picker_->setCurrentIndex(picker_->findData(chosenModel()));
  connect(picker_, &QComboBox::activated, this, &ModelBlock::choose);
  row->addWidget(picker_);
  test_ = new QPushButton(localized(QStringLiteral("Test Model")), this);
  test_->setObjectName(QStringLiteral("testModelButton"));
  test_->setFont(caption);
  connect(test_, &QPushButton::clicked, this, [this] {
    if (probe_) probe_->test(chosenModel());
  });
  row->addWidget(test_);
  layout->addLayout(row);

  auto* status = new QHBoxLayout;
  status->setSpacing(4);
  spinner_ = new QProgressBar(this);
  spinner_->setRange(0, 0);
  spinner_->setTextVisible(false);
  spinner_->setFixedSize(28, 8);
  status->addWidget(spinner_);
  mark_ = new SettingsSymbol(QString(), DisplayFonts::styleSize(DisplayFonts::TextStyle::caption2),
                             Theme::Colors::allow, this);
  status->addWidget(mark_, 0, Qt::AlignTop);
  status_ = SettingsStyle::label(QString(), DisplayFonts::system(DisplayFonts::TextStyle::caption2),
                                 Theme::Colors::textSecondary, this);
  status_->setObjectName(QStringLiteral("modelStatus"));
  status_->setWordWrap(true);
  status->addWidget(status_, 1);
  layout->addLayout(status);
  connect(&probe, &ModelProbe::changed, this, &ModelBlock::showStatus);
  showStatus();
}

QString ModelBlock::chosenModel() {
  const QVariant stored = QSettings().value(kModelKey);
  return stored.isValid() ? stored.toString() : kDefaultModel;
}

void ModelBlock::choose(int index) {
  const QString model = picker_->itemData(index).toString();
  if (model.isEmpty()) return;
  const bool changed = model != chosenModel();
  QSettings().setValue(kModelKey, model);
  if (changed && probe_) probe_->reset();
  showStatus();
}

QString ModelBlock::statusText() const { return status_->isHidden() ? QString() : status_->text(); }

bool ModelBlock::spinnerShown() const { return !spinner_->isHidden(); }

void ModelBlock::showStatus() {
  if (!probe_) return;
  const ModelProbe::Shown shown = probe_->shownFor(chosenModel());
  test_->setEnabled(probe_->phase() != ModelProbe::Phase::running);
  spinner_->setVisible(shown == ModelProbe::Shown::testing);
  mark_->setVisible(shown == ModelProbe::Shown::works || shown == ModelProbe::Shown::failed);
  status_->setVisible(shown != ModelProbe::Shown::nothing);
  switch (shown) {
    case ModelProbe::Shown::nothing: status_->clear(); break;
    case ModelProbe::Shown::testing:
      status_->setText(localized(QStringLiteral("Testing Model")));
      PlainLabel::setTextColor(status_, Theme::Colors::textSecondary());
      break;
    case ModelProbe::Shown::works:
      mark_->setSymbol(QStringLiteral("checkmark.circle.fill"), Theme::Colors::allow);
      status_->setText(localized(QStringLiteral("Model Works")));
      PlainLabel::setTextColor(status_, Theme::Colors::allow());
      break;
    case ModelProbe::Shown::failed:
      mark_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"), Theme::Colors::deny);
      status_->setText(localizedFormat(QStringLiteral("Model Failed"), {probe_->message()}));
      PlainLabel::setTextColor(status_, Theme::Colors::deny());
      break;
  }
}
