#include "navigation/view/menus/session_handoff_sheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "kit/widgets/keyboard/field_selection.h"

SessionHandoffSheet::SessionHandoffSheet(const QString& sessionName, bool hasFullContext,
                                         std::optional<Worktree> worktree, AgentSessionContinuationMode mode,
                                         const QString& worktreeName, QWidget* parent)
    : QDialog(parent), hasFullContext_(hasFullContext), worktree_(std::move(worktree)),
      mode_(hasFullContext ? mode : AgentSessionContinuationMode::focused) {
  setObjectName(QStringLiteral("sessionHandoffSheet"));
  if (worktree_) names_.emplace(worktree_->repo);
  const QString titleKey = worktree_ ? QStringLiteral("Session Handoff Sheet Title New Workspace")
                                     : QStringLiteral("Session Handoff Sheet Title");
  setWindowTitle(localized(titleKey));
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  column->addWidget(WorktreeSheetParts::label(this, DisplayFonts::system(14, QFont::DemiBold),
                                              Theme::Colors::textPrimary(), localized(titleKey)));
  QLabel* name = WorktreeSheetParts::label(this, DisplayFonts::system(12), Theme::Colors::textSecondary(), sessionName);
  name->setObjectName(QStringLiteral("handoffSessionName"));
  name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 2);
  column->addWidget(name);
  column->addWidget(WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textTertiary(),
                                              localized(QStringLiteral("Session Handoff Subtitle"))));
  buildModes();
  if (worktree_) buildNameSection();
  if (name_) name_->setText(worktreeName);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancel_ = WorktreeSheetParts::button(this, QStringLiteral("Cancel"));
  confirm_ = WorktreeSheetParts::button(this, QStringLiteral("Session Handoff Confirm"));
  confirm_->setDefault(!worktree_);
  buttons->addWidget(cancel_);
  buttons->addWidget(confirm_);
  column->addLayout(buttons);
  connect(cancel_, &QPushButton::clicked, this, &SessionHandoffSheet::reject);
  connect(confirm_, &QPushButton::clicked, this, &SessionHandoffSheet::confirm);
  refresh();
}

void SessionHandoffSheet::buildModes() {
  auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                                              localized(QStringLiteral("Session Handoff Mode Label"))));
  auto* group = new QButtonGroup(this);
  focused_ = new QRadioButton(localized(QStringLiteral("Session Handoff Focused")), this);
  full_ = new QRadioButton(localized(QStringLiteral("Session Handoff Full")), this);
  focused_->setObjectName(QStringLiteral("handoffFocused"));
  full_->setObjectName(QStringLiteral("handoffFull"));
  group->addButton(focused_);
  group->addButton(full_);
  auto* row = new QHBoxLayout();
  row->addWidget(focused_);
  row->addWidget(full_);
  row->addStretch(1);
  layout->addLayout(row);
  unavailable_ = WorktreeSheetParts::label(this, DisplayFonts::system(10), Theme::Colors::textTertiary(),
                                           localized(QStringLiteral("Session Handoff Full Unavailable")));
  layout->addWidget(unavailable_);
  connect(focused_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) mode_ = AgentSessionContinuationMode::focused;
    refresh();
  });
  connect(full_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) mode_ = AgentSessionContinuationMode::full;
    refresh();
  });
}

void SessionHandoffSheet::buildNameSection() {
  auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
  layout->addWidget(HairlineDivider::make(this, Qt::Horizontal));
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  QLabel* label = WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                                            localized(QStringLiteral("Fork Worktree Name")));
  label->setWordWrap(false);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("handoffWorktreeName"));
  name_->setFont(DisplayFonts::system(12));
  row->addWidget(label);
  row->addWidget(name_, 1);
  layout->addLayout(row);
  footer_ = WorktreeSheetParts::label(this, DisplayFonts::system(10.5), Theme::Colors::textTertiary());
  footer_->setObjectName(QStringLiteral("handoffFooter"));
  layout->addWidget(footer_);
  connect(name_, &QLineEdit::textChanged, this, &SessionHandoffSheet::refresh);
  connect(name_, &QLineEdit::returnPressed, this, [this] { if (!worktreeProblem()) confirm(); });
}

QString SessionHandoffSheet::worktreeName() const { return name_ ? name_->text() : QString(); }

std::optional<QString> SessionHandoffSheet::worktreeProblem() const {
  if (!names_) return std::nullopt;
  return names_->problem(worktreeName());
}

QString SessionHandoffSheet::footerText() const { return names_ ? names_->footer(worktreeName()) : QString(); }

bool SessionHandoffSheet::canConfirm() const {
  if (!hasFullContext_ && mode_ == AgentSessionContinuationMode::full) return false;
  return !worktreeProblem();
}

void SessionHandoffSheet::setHasFullContext(bool has) {
  hasFullContext_ = has;
  if (!has) mode_ = AgentSessionContinuationMode::focused;
  refresh();
}

void SessionHandoffSheet::refresh() {
  const QSignalBlocker blockFocused(focused_);
  const QSignalBlocker blockFull(full_);
  focused_->setChecked(mode_ == AgentSessionContinuationMode::focused);
  full_->setChecked(mode_ == AgentSessionContinuationMode::full);
  focused_->setEnabled(hasFullContext_);
  full_->setEnabled(hasFullContext_);
  unavailable_->setVisible(!hasFullContext_);
  if (footer_) {
    footer_->setText(footerText());
    PlainLabel::setTextColor(footer_, worktreeProblem() ? Theme::Colors::deny() : Theme::Colors::textTertiary());
  }
  if (confirm_) confirm_->setEnabled(canConfirm());
}

void SessionHandoffSheet::prefill() {
  if (!name_ || !worktree_) return;
  if (name_->text().isEmpty() && !worktree_->baseBranch.isEmpty())
    name_->setText(names_->suggestion(worktree_->baseBranch));
  QTimer::singleShot(0, name_, [this] {
    name_->setFocus(Qt::OtherFocusReason);
    FieldSelection::selectWhole(*name_);
  });
}

void SessionHandoffSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  prefill();
}

void SessionHandoffSheet::confirm() {
  if (!canConfirm()) return;
  if (onConfirm) onConfirm();
}

void SessionHandoffSheet::reject() {
  if (onCancel) onCancel();
}
