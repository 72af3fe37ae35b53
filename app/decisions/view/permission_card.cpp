#include "decisions/view/permission_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "decisions/gesture_controller.h"
#include "kit/widgets/plain_label.h"
#include "decisions/view/command_block.h"
#include "decisions/view/edit_preview_block.h"
#include "decisions/view/header_bar.h"
#include "decisions/view/option_row.h"
#include "decisions/view/perm_option.h"
#include "decisions/view/permission_feedback_row.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

namespace {

// The symbol of the denylist line.
class WarningIcon : public QWidget {
 public:
  using QWidget::QWidget;
  QSize sizeHint() const override { return {14, 14}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    Symbols::paint(painter, QStringLiteral("hand.raised.slash.fill"), QRectF(rect()), Theme::Colors::deny());
  }
};

}  // namespace

PermissionCard::PermissionCard(QWidget* parent)
    : QWidget(parent), header_(new HeaderBar(this)),
      folder_(PlainLabel::create(this, DisplayFonts::monospaced(DisplayFonts::TextStyle::caption))),
      tool_(PlainLabel::create(this, DisplayFonts::serifSemibold(14))),
      detail_(PlainLabel::create(this, DisplayFonts::serifSemibold(15))), command_(new CommandBlock(this)),
      preview_(new EditPreviewBlock(this)),
      warning_(new QWidget(this)),
      warningText_(PlainLabel::create(warning_, DisplayFonts::system(DisplayFonts::TextStyle::caption2, QFont::Bold))),
      feedback_(new PermissionFeedbackRow(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  column->addWidget(header_);

  auto* where = new QHBoxLayout;
  where->setSpacing(8);
  where->addWidget(folder_, 0, Qt::AlignBaseline);
  where->addWidget(tool_, 0, Qt::AlignBaseline);
  where->addStretch(1);
  column->addLayout(where);

  detail_->setWordWrap(true);
  column->addWidget(detail_);
  column->addWidget(command_);
  column->addWidget(preview_);

  auto* warningRow = new QHBoxLayout(warning_);
  warningRow->setContentsMargins(0, 0, 0, 0);
  warningRow->setSpacing(6);
  warningRow->addWidget(new WarningIcon(warning_), 0, Qt::AlignVCenter);
  warningText_->setWordWrap(true);
  warningRow->addWidget(warningText_, 1);
  column->addWidget(warning_);

  auto* rowsColumn = new QVBoxLayout;
  rowsColumn->setSpacing(6);
  for (const PermOption& option : permOptions()) {
    auto* row = new OptionRow(this);
    const int number = option.number;
    const Decision decision = option.decision;
    row->onClick = [this, number, decision] {
      if (rowAnswers(state_, number) && onAnswer) onAnswer(decision);
    };
    rows_.append(row);
    rowsColumn->addWidget(row);
  }
  column->addLayout(rowsColumn);
  column->addWidget(feedback_);
}

std::optional<Decision> PermissionCard::decisionFor(GestureKind gesture) { return GestureController::decisionFor(gesture); }

std::optional<Decision> PermissionCard::permHoldingDecision(const State& s) {
  if (s.holdProgress <= 0) return std::nullopt;
  return decisionFor(s.holdingGesture);
}

QString PermissionCard::folderName(const QString& cwd) {
  const QStringList parts = cwd.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  return parts.isEmpty() ? cwd : parts.last();
}

bool PermissionCard::rowAnswers(const State& s, int number) {
  for (const RowSpec& spec : rowSpecs(s))
    if (spec.number == number) return spec.reachable;
  return false;
}

QString PermissionCard::keptRuleSubtitle(const PendingDecision& decision) {
  // The rule the agent will keep for an allow always; without one, nothing is kept.
  if (!decision.standingPermissionRules.isEmpty())
    return localizedFormat(QStringLiteral("Rule Prefix"), {decision.standingPermissionRules.join(QStringLiteral(", "))});
  if (decision.standingPermissionRule && !decision.standingPermissionRule->isEmpty())
    return localizedFormat(QStringLiteral("Rule Prefix"), {*decision.standingPermissionRule});
  return localized(QStringLiteral("No Rule Kept"));
}

QList<RowSpec> PermissionCard::rowSpecs(const State& s) {
  QList<RowSpec> specs;
  const std::optional<Decision> holding = permHoldingDecision(s);
  for (const PermOption& option : permOptions()) {
    RowSpec spec;
    spec.id = spec.number = option.number;
    spec.title = option.title;
    spec.tint = option.tint;
    const bool blocked = s.blockedPattern.has_value() && Decisions::resolvesAsAllow(option.decision);
    const bool keyHeld = !blocked && s.keyHoldOptionIndex && *s.keyHoldOptionIndex == option.number - 1;
    if (blocked) spec.subtitle = localized(QStringLiteral("Blocked By Denylist"));
    else if (option.decision == Decision::allowAlways) {
      // A rule may be a whole long command: one line cut in the middle, the whole rule in the tooltip.
      spec.subtitle = keptRuleSubtitle(s.decision);
      spec.subtitleLines = 1;
      spec.help = spec.subtitle;
    }
    else spec.subtitle = option.subtitle;
    if (holding == option.decision) spec.progress = s.holdProgress;
    else if (keyHeld) spec.progress = s.keyHoldProgress;
    if (!blocked)
      spec.highlighted = holding == option.decision || keyHeld ||
                         (s.hookConnected && decisionFor(s.lastGesture) == option.decision);
    spec.reachable = !blocked && s.hookConnected;
    specs.append(spec);
  }
  return specs;
}

QColor PermissionCard::permissionBorder(const State& s) {
  if (!s.hookConnected) return Theme::Colors::deny();
  if (const auto holding = permHoldingDecision(s))
    for (const PermOption& option : permOptions())
      if (option.decision == *holding) return option.tint();
  if (s.keyHoldOptionIndex && *s.keyHoldOptionIndex >= 0 && *s.keyHoldOptionIndex < permOptions().size())
    return permOptions()[*s.keyHoldOptionIndex].tint();
  switch (s.lastGesture) {
    case GestureKind::thumbsUp:
    case GestureKind::thumbsDown:
    case GestureKind::one:
    case GestureKind::two:
    case GestureKind::three:
    case GestureKind::four: return Theme::Colors::cancel();
    default: return Theme::withOpacity(Theme::Colors::accent(), 0.7);
  }
}

void PermissionCard::setState(const State& s) {
  state_ = s;
  const PendingDecision& d = s.decision;
  header_->setContent({localized(QStringLiteral("Permission Pending Header")), Theme::Colors::cancel,
                       d.receivedAt, d.sessionLabel(), s.hookConnected, s.cameraRunning, s.pendingCount});
  folder_->setText(folderName(d.cwd));
  PlainLabel::setTextColor(folder_, Theme::Colors::always());
  tool_->setText(d.toolName);
  PlainLabel::setTextColor(tool_, Theme::Colors::textPrimary());
  const bool hasDetail = d.detail && !d.detail->isEmpty();
  detail_->setVisible(hasDetail);
  detail_->setText(hasDetail ? *d.detail : QString());
  PlainLabel::setTextColor(detail_, Theme::Colors::always());
  command_->setCommand(d.summary);
  preview_->setLines(EditPreview::lines(d.toolName, d.toolInput));
  warning_->setVisible(s.blockedPattern.has_value());
  if (s.blockedPattern) warningText_->setText(localizedFormat(QStringLiteral("Denylist Warning"), {*s.blockedPattern}));
  PlainLabel::setTextColor(warningText_, Theme::Colors::deny());
  const QList<RowSpec> specs = rowSpecs(s);
  for (qsizetype i = 0; i < rows_.size() && i < specs.size(); ++i) rows_[i]->setSpec(specs[i]);
  feedback_->setHookConnected(s.hookConnected);
}
