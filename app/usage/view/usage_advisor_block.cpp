#include "usage/view/usage_advisor_block.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gateways/claude_model.h"
#include "gateways/messages_client.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "usage/usage_advisor.h"
#include "usage/view/usage_overlay_view.h"

namespace {

constexpr int kRowHeight = 40;

QString pillStyle() {
  QColor fill = Theme::Colors::accent();
  fill.setAlphaF(0.16f);
  return QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:7px;padding:6px 12px;}")
      .arg(fill.name(QColor::HexArgb), Theme::Colors::accent().name(QColor::HexArgb));
}

QWidget* buildRunningRow(QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("advisorRunning"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(7);
  auto* spinner = new QProgressBar(row);
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedSize(16, 6);
  layout->addWidget(spinner, 0, Qt::AlignVCenter);
  QLabel* text = PlainLabel::create(row, DisplayFonts::system(11.5, QFont::Normal));
  PlainLabel::setTextColor(text, Theme::Colors::textSecondary());
  text->setText(localized(QStringLiteral("Advisor Running")));
  layout->addWidget(text, 0, Qt::AlignVCenter);
  return row;
}

}  // namespace

UsageAdvisorBlock::UsageAdvisorBlock(UsageAdvisor& advisor, QWidget* parent) : QWidget(parent), advisor_(advisor) {
  setObjectName(QStringLiteral("advisorRow"));
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(18);
  stack->addWidget(UsageOverlayView::divider(this));

  auto* row = new QWidget(this);
  row->setMinimumHeight(kRowHeight);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(12);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  QLabel* pitch = PlainLabel::create(row, DisplayFonts::system(12.5, QFont::Medium));
  PlainLabel::setTextColor(pitch, Theme::Colors::textPrimary());
  pitch->setText(localized(QStringLiteral("Advisor Pitch")));
  texts->addWidget(pitch);
  subline_ = PlainLabel::create(row, DisplayFonts::system(10.5, QFont::Normal));
  subline_->setObjectName(QStringLiteral("advisorSubline"));
  subline_->setWordWrap(true);
  // Two lines at most: a longer failure text is cut.
  subline_->setMaximumHeight(2 * subline_->fontMetrics().lineSpacing());
  texts->addWidget(subline_);
  line->addLayout(texts, 1);
  line->addSpacing(8);
  picker_ = buildModelPicker(row);
  line->addWidget(picker_, 0, Qt::AlignVCenter);

  pill_ = new QPushButton(row);
  pill_->setObjectName(QStringLiteral("advisorButton"));
  pill_->setFont(DisplayFonts::system(12, QFont::Medium));
  pill_->setCursor(Qt::PointingHandCursor);
  pill_->setStyleSheet(pillStyle());
  connect(pill_, &QPushButton::clicked, this, [this] {
    const bool ready = advisor_.state().kind == UsageAdvisor::State::Kind::ready;
    const std::function<void()>& action = ready ? onShow : onRun;
    if (action) action();
  });
  line->addWidget(pill_, 0, Qt::AlignVCenter);
  running_ = buildRunningRow(row);
  line->addWidget(running_, 0, Qt::AlignVCenter);
  stack->addWidget(row);

  connect(&advisor_, &UsageAdvisor::stateChanged, this, &UsageAdvisorBlock::refresh);
  refresh();
}

QComboBox* UsageAdvisorBlock::buildModelPicker(QWidget* parent) {
  auto* picker = new QComboBox(parent);
  picker->setObjectName(QStringLiteral("advisorModelPicker"));
  picker->setFont(DisplayFonts::system(11, QFont::Normal));
  picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  picker->setToolTip(localized(QStringLiteral("Advisor Model Help")));
  for (ClaudeModel model : ClaudeModels::allCases) picker->addItem(ClaudeModels::label(model), ClaudeModels::id(model));
  // An id that names none of the four goes out as Haiku 4.5, so that is what the picker shows;
  // the stored text stays until the user picks a model.
  const QString stored = QSettings().value(MessagesClient::advisorModelKey).toString();
  const ClaudeModel shown = ClaudeModels::fromRawValue(stored).value_or(ClaudeModel::haiku45);
  picker->setCurrentIndex(picker->findData(ClaudeModels::id(shown)));
  connect(picker, &QComboBox::activated, this, [picker](int index) {
    QSettings().setValue(MessagesClient::advisorModelKey, picker->itemData(index).toString());
  });
  return picker;
}

QPushButton* UsageAdvisorBlock::button() const { return pill_->isHidden() ? nullptr : pill_; }

void UsageAdvisorBlock::refresh() {
  using Kind = UsageAdvisor::State::Kind;
  const UsageAdvisor::State& state = advisor_.state();
  const bool failed = state.kind == Kind::failed;
  subline_->setText(failed ? state.text : localized(QStringLiteral("Advisor Cost Warning")));
  PlainLabel::setTextColor(subline_, failed ? Theme::Colors::deny() : Theme::Colors::textTertiary());
  const bool running = state.kind == Kind::running;
  picker_->setEnabled(!running);
  running_->setVisible(running);
  pill_->setVisible(!running);
  switch (state.kind) {
    case Kind::idle:
    case Kind::running:
      pill_->setText(localized(QStringLiteral("Advisor Action")));
      break;
    case Kind::ready:
      pill_->setText(localized(QStringLiteral("Advisor Show")));
      break;
    case Kind::failed:
      pill_->setText(localized(QStringLiteral("Advisor Retry")));
      break;
  }
}
