#include "worktrees/view/worktree_sheet.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"
#include "worktrees/view/worktree_branch_picker.h"
#include "worktrees/view/worktree_hooks_sheet.h"
#include "worktrees/view/worktree_naming.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "kit/widgets/keyboard/field_selection.h"

namespace {

// A mode row: the radio with the mode's title, its detail below.
QWidget* modeRow(QWidget* parent, QRadioButton* radio, const QString& detailKey) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  column->addWidget(radio);
  QLabel* detail = WorktreeSheetParts::label(row, DisplayFonts::system(10.5), Theme::Colors::textTertiary(), localized(detailKey));
  detail->setContentsMargins(20, 0, 0, 0);
  column->addWidget(detail);
  return row;
}

}  // namespace

WorktreeSheet::WorktreeSheet(const GitRepo& repo, const QStringList& remotas, const std::optional<QString>& preferredBase,
                             QWidget* parent)
    : QDialog(parent), repo_(repo), remotas_(remotas), preferredBase_(preferredBase) {
  setObjectName(QStringLiteral("worktreeSheet"));
  setWindowTitle(localized(QStringLiteral("Worktree Sheet Title")));
  build();
  refresh();
}

void WorktreeSheet::build() {
  QVBoxLayout* column = SheetLayout::column(this, kWidth);
  auto* header = new QVBoxLayout();
  header->setSpacing(2);
  header->addWidget(WorktreeSheetParts::label(this, DisplayFonts::system(13, QFont::DemiBold), Theme::Colors::textPrimary(),
                              localized(QStringLiteral("Worktree Sheet Title"))));
  subtitle_ = WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                        localizedFormat(QStringLiteral("Worktree Sheet Subtitle"),
                                        {Paths::lastPathComponent(repo_.mainRoot), QString::number(repo_.branches.size())}));
  header->addWidget(subtitle_);
  column->addLayout(header);
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  column->addWidget(divider);
  column->addWidget(buildModes());
  column->addWidget(buildFields());

  remote_ = new QCheckBox(localized(QStringLiteral("Worktree Sheet Use Remote")), this);
  remote_->setFont(DisplayFonts::system(11));
  column->addWidget(remote_);
  destination_ = WorktreeSheetParts::label(this, DisplayFonts::system(10.5), Theme::Colors::textSecondary());
  destination_->setObjectName(QStringLiteral("worktreeSheetDestination"));
  column->addWidget(destination_);
  column->addStretch(1);

  auto* footer = new QHBoxLayout();
  hooks_ = WorktreeSheetParts::button(this, QStringLiteral("Worktree Hooks Configure"));
  hooks_->setFlat(true);
  hooks_->setFont(DisplayFonts::system(11));
  PlainLabel::setTextColor(hooks_, Theme::Colors::textSecondary());
  cancel_ = WorktreeSheetParts::cancelButton(this);
  primary_ = WorktreeSheetParts::button(this, QStringLiteral("Worktree Sheet Create"));
  footer->addWidget(hooks_);
  footer->addStretch(1);
  footer->addWidget(cancel_);
  footer->addWidget(primary_);
  column->addLayout(footer);

  picker_ = new WorktreeBranchPicker(this);
  picker_->onChoose = [this](const QString& name) { escolher(name); };

  connect(modeNew_, &QRadioButton::clicked, this, [this] { trocar(Mode::newBranch); });
  connect(modeExisting_, &QRadioButton::clicked, this, [this] { trocar(Mode::existing); });
  connect(branchButton_, &QPushButton::clicked, this, &WorktreeSheet::toggleBranchPicker);
  connect(name_, &QLineEdit::textChanged, this, &WorktreeSheet::refresh);
  connect(name_, &QLineEdit::returnPressed, this, &WorktreeSheet::criar);
  connect(remote_, &QCheckBox::toggled, this, &WorktreeSheet::setUsarRemota);
  connect(primary_, &QPushButton::clicked, this, &WorktreeSheet::criar);
  connect(cancel_, &QAbstractButton::clicked, this, &WorktreeSheet::reject);
  connect(hooks_, &QPushButton::clicked, this, [this] {
    auto* hooks = new WorktreeHooksSheet(repo_.mainRoot, Paths::lastPathComponent(repo_.mainRoot), this);
    hooks->setAttribute(Qt::WA_DeleteOnClose);
    hooks->open();
  });
}

QWidget* WorktreeSheet::buildModes() {
  auto* modes = new QWidget(this);
  auto* column = new QVBoxLayout(modes);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  modeNew_ = new QRadioButton(localized(QStringLiteral("Worktree Sheet Mode New")), modes);
  modeExisting_ = new QRadioButton(localized(QStringLiteral("Worktree Sheet Mode Existing")), modes);
  column->addWidget(modeRow(modes, modeNew_, QStringLiteral("Worktree Sheet Mode New Detail")));
  existingRow_ = modeRow(modes, modeExisting_, QStringLiteral("Worktree Sheet Mode Existing Detail"));
  column->addWidget(existingRow_);
  if (livres().isEmpty()) {
    existingRow_->setEnabled(false);
    auto* faded = new QGraphicsOpacityEffect(existingRow_);
    faded->setOpacity(0.45);
    existingRow_->setGraphicsEffect(faded);
  }
  return modes;
}

QWidget* WorktreeSheet::buildFields() {
  auto* box = new QFrame(this);
  box->setObjectName(QStringLiteral("worktreeSheetFields"));
  box->setStyleSheet(QStringLiteral("#worktreeSheetFields { background: %1; border-radius: 14px; }")
                         .arg(Theme::withOpacity(Theme::Colors::rowFill(), 0.25).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(12);

  auto* picker = new QVBoxLayout();
  picker->setSpacing(4);
  branchLabel_ = WorktreeSheetParts::label(box, DisplayFonts::system(11, QFont::Medium), Theme::Colors::textSecondary());
  branchButton_ = WorktreeSheetParts::button(box, QString());
  branchButton_->setObjectName(QStringLiteral("worktreeSheetBranchButton"));
  branchButton_->setFont(DisplayFonts::system(12));
  branchButton_->setStyleSheet(QStringLiteral("text-align: left; padding: 5px 8px;"));
  branchHint_ = WorktreeSheetParts::label(box, DisplayFonts::system(10), Theme::Colors::textTertiary());
  picker->addWidget(branchLabel_);
  picker->addWidget(branchButton_);
  picker->addWidget(branchHint_);
  column->addLayout(picker);

  nameBlock_ = new QWidget(box);
  auto* nameColumn = new QVBoxLayout(nameBlock_);
  nameColumn->setContentsMargins(0, 0, 0, 0);
  nameColumn->setSpacing(4);
  nameColumn->addWidget(WorktreeSheetParts::label(nameBlock_, DisplayFonts::system(11, QFont::Medium), Theme::Colors::textSecondary(),
                                  localized(QStringLiteral("Worktree Sheet Workspace"))));
  name_ = new QLineEdit(nameBlock_);
  name_->setObjectName(QStringLiteral("worktreeSheetName"));
  name_->setFont(DisplayFonts::system(12));
  nameColumn->addWidget(name_);
  nameColumn->addWidget(WorktreeSheetParts::label(nameBlock_, DisplayFonts::system(10), Theme::Colors::textTertiary(),
                                  localized(QStringLiteral("Worktree Sheet Workspace New Hint"))));
  column->addWidget(nameBlock_);
  return box;
}

std::optional<QString> WorktreeSheet::baseInicial(const GitRepo& repo, const std::optional<QString>& preferredBase) {
  if (preferredBase) {
    for (const GitBranch& branch : repo.branches)
      if (branch.name == *preferredBase) return preferredBase;
  }
  for (const GitWorktree& tree : repo.worktrees) {
    if (!tree.isMain) continue;
    if (tree.branch) return tree.branch;
    break;
  }
  if (repo.branches.isEmpty()) return std::nullopt;
  return repo.branches.first().name;
}

QList<GitBranch> WorktreeSheet::livres() const {
  QList<GitBranch> free;
  for (const GitBranch& branch : repo_.branches)
    if (!branch.checkedOutAt) free.append(branch);
  return free;
}

QList<GitBranch> WorktreeSheet::candidatas() const {
  if (mode_ == Mode::existing || !usarRemota_) return repo_.branches;
  QList<GitBranch> remote;
  remote.reserve(remotas_.size());
  for (const QString& name : remotas_) remote.append(GitBranch{name, std::nullopt});
  return remote;
}

std::optional<QString> WorktreeSheet::escolhida() const { return mode_ == Mode::existing ? branch_ : base_; }

QString WorktreeSheet::trimmedName() const { return WorktreeNaming::trimmed(name_->text()); }

std::optional<QString> WorktreeSheet::problema() const {
  if (mode_ == Mode::existing) {
    if (!branch_) return localized(QStringLiteral("Worktree Sheet No Branch"));
    return std::nullopt;
  }
  if (std::optional<QString> problem = WorktreeNaming::nameProblem(trimmedName(), repo_.branches)) return problem;
  if (!base_) return localized(QStringLiteral("Worktree Sheet No Base"));
  return std::nullopt;
}

std::optional<QString> WorktreeSheet::jaChecadaEm() const {
  if (mode_ != Mode::existing || !branch_) return std::nullopt;
  for (const GitBranch& branch : repo_.branches)
    if (branch.name == *branch_) return branch.checkedOutAt;
  return std::nullopt;
}

std::optional<QString> WorktreeSheet::destinoCalculado() const {
  const QString name = mode_ == Mode::existing ? branch_.value_or(QString()) : trimmedName();
  if (name.isEmpty()) return std::nullopt;
  return WorktreeNaming::shownDestination(repo_.mainRoot, name);
}

void WorktreeSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (prefilled_) return;
  prefilled_ = true;
  preencher();
}

void WorktreeSheet::preencher() {
  const QList<GitBranch> free = livres();
  if (!free.isEmpty()) branch_ = free.first().name;
  else if (!repo_.branches.isEmpty()) branch_ = repo_.branches.first().name;
  base_ = baseInicial(repo_, preferredBase_);
  mode_ = Mode::newBranch;
  if (name_->text().isEmpty()) name_->setText(WorktreeNaming::proposedName(base_, usarRemota_, repo_.branches));
  refresh();
  focusName();
}

void WorktreeSheet::focusName() {
  QTimer::singleShot(0, name_, [this] {
    name_->setFocus(Qt::OtherFocusReason);
    FieldSelection::selectWhole(*name_);
  });
}

void WorktreeSheet::trocar(Mode mode) {
  mode_ = mode;
  if (mode == Mode::newBranch) {
    if (name_->text().isEmpty()) name_->setText(WorktreeNaming::proposedName(base_, usarRemota_, repo_.branches));
    focusName();
  }
  refresh();
}

void WorktreeSheet::escolher(const QString& name) {
  if (mode_ == Mode::newBranch) {
    base_ = name;
    name_->setText(WorktreeNaming::proposedName(base_, usarRemota_, repo_.branches));
  } else {
    branch_ = name;
  }
  picker_->hide();
  refresh();
}

void WorktreeSheet::setUsarRemota(bool on) {
  if (on == usarRemota_) return;
  usarRemota_ = on;
  const QList<GitBranch> choices = candidatas();
  base_ = choices.isEmpty() ? std::nullopt : std::optional<QString>(choices.first().name);
  name_->setText(WorktreeNaming::proposedName(base_, usarRemota_, repo_.branches));
  if (remote_->isChecked() != on) remote_->setChecked(on);
  refresh();
}

void WorktreeSheet::toggleBranchPicker() {
  if (picker_->isVisible()) {
    picker_->hide();
    return;
  }
  picker_->popUp(branchButton_, candidatas(), escolhida());
}

void WorktreeSheet::criar() {
  if (problema()) return;
  if (mode_ == Mode::existing) {
    if (branch_ && onCreate) onCreate(WorktreeIntent::existingBranch(repo_.mainRoot, *branch_));
    return;
  }
  if (base_ && onCreate) onCreate(WorktreeIntent::newBranch(repo_.mainRoot, trimmedName(), *base_));
}

void WorktreeSheet::reject() {
  if (onCancel) onCancel();
}

void WorktreeSheet::refresh() {
  const bool existing = mode_ == Mode::existing;
  modeNew_->setChecked(!existing);
  modeExisting_->setChecked(existing);
  for (QRadioButton* radio : {modeNew_, modeExisting_}) {
    QFont font = DisplayFonts::system(12, radio->isChecked() ? QFont::DemiBold : QFont::Normal);
    radio->setFont(font);
  }
  branchLabel_->setText(localized(existing ? QStringLiteral("Worktree Sheet Branch") : QStringLiteral("Worktree Sheet Base")));
  branchHint_->setText(localized(existing ? QStringLiteral("Worktree Sheet Branch Hint") : QStringLiteral("Worktree Sheet Base Hint")));
  const std::optional<QString> choice = escolhida();
  const QString shown = choice ? *choice
                               : localized(existing ? QStringLiteral("Worktree Sheet No Branch") : QStringLiteral("Worktree Sheet No Base"));
  const QFontMetrics metrics(branchButton_->font());
  branchButton_->setText(metrics.elidedText(shown, Qt::ElideMiddle, kWidth - 90) + QStringLiteral("  \u2195"));
  PlainLabel::setTextColor(branchButton_, choice ? Theme::Colors::textPrimary() : Theme::Colors::textTertiary());
  branchButton_->setEnabled(!candidatas().isEmpty());
  nameBlock_->setVisible(!existing);
  remote_->setVisible(!existing && !remotas_.isEmpty());

  const std::optional<QString> problem = problema();
  const std::optional<QString> reopens = jaChecadaEm();
  const std::optional<QString> destination = destinoCalculado();
  if (problem) {
    destination_->setText(*problem);
    PlainLabel::setTextColor(destination_, Theme::Colors::deny());
  } else if (reopens) {
    destination_->setText(localizedFormat(QStringLiteral("Worktree Sheet Reopens"), {Paths::tildeShortened(*reopens)}));
    PlainLabel::setTextColor(destination_, Theme::Colors::textSecondary());
  } else if (destination) {
    destination_->setText(localizedFormat(QStringLiteral("Worktree Sheet Creates"), {*destination}));
    PlainLabel::setTextColor(destination_, Theme::Colors::textSecondary());
  } else {
    destination_->clear();
  }
  primary_->setText(localized(reopens ? QStringLiteral("Worktree Sheet Reopen") : QStringLiteral("Worktree Sheet Create")));
  primary_->setEnabled(!problem);
}
