#include "worktrees/view/worktree_hooks_sheet.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTextCursor>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/toaster.h"
#include "worktrees/view/worktree_hook_variable_flow.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "worktrees/worktree_hook_settings.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

const char* const kVariableHelp[] = {"Worktree Hooks Var Root", "Worktree Hooks Var Worktree",
                                     "Worktree Hooks Var Workspace"};

void appendToScript(QPlainTextEdit* editor, const QString& text) {
  QTextCursor end(editor->document());
  end.movePosition(QTextCursor::End);
  end.insertText(text);
}

// The settings file took the write: a fresh reader syncs without error and reads the bundle back.
bool writeVerified(const WorktreeHookBundle& bundle, WorktreeHookSaveScope scope, const QString& mainRoot) {
  QSettings check;
  check.sync();
  if (check.status() != QSettings::NoError) return false;
  const std::optional<QString> root =
      scope == WorktreeHookSaveScope::repository ? std::optional<QString>(mainRoot) : std::nullopt;
  return WorktreeHookSettings::localBundle(root) == bundle;
}

}  // namespace

WorktreeHooksSheet::WorktreeHooksSheet(const QString& mainRoot, const QString& repoName, QWidget* parent)
    : QDialog(parent), mainRoot_(mainRoot), repoName_(repoName) {
  setObjectName(QStringLiteral("worktreeHooksSheet"));
  setWindowTitle(localized(QStringLiteral("Worktree Hooks Title")));
  setWindowModality(Qt::WindowModal);
  setMinimumSize(520, 560);
  QPalette p = palette();
  p.setColor(QPalette::Window, Theme::Colors::background());
  setPalette(p);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  outer->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);

  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  titles->addWidget(WorktreeSheetParts::label(content, DisplayFonts::system(14, QFont::DemiBold), Theme::Colors::textPrimary(),
                              localized(QStringLiteral("Worktree Hooks Title"))));
  titles->addWidget(WorktreeSheetParts::label(content, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                              localizedFormat(QStringLiteral("Worktree Hooks Subtitle"), {repoName_})));
  header->addLayout(titles, 1);
  close_ = SuperficieDeClique::plainText(QString(QChar(0x2715)), Theme::Colors::textSecondary, font(), content,
                                         QStringLiteral("worktreeHooksClose"));
  header->addWidget(close_, 0, Qt::AlignTop);
  column->addLayout(header);

  intro_ = WorktreeSheetParts::label(content, DisplayFonts::system(11), Theme::Colors::textSecondary(), QString());
  column->addWidget(intro_);
  column->addWidget(scriptCard(QStringLiteral("Worktree Hooks Setup Title"), QStringLiteral("Worktree Hooks Setup Detail"),
                               QStringLiteral("# e.g. pnpm install\n# cp \"$AMBREL_ROOT_PATH/.env\" \"$AMBREL_WORKTREE_PATH/.env\""),
                               &setup_, 0));
  auto* waitBlock = new QVBoxLayout();
  waitBlock->setSpacing(1);
  wait_ = new QCheckBox(localized(QStringLiteral("Worktree Hooks Wait Title")), content);
  wait_->setFont(DisplayFonts::system(11, QFont::Medium));
  waitBlock->addWidget(wait_);
  waitBlock->addWidget(WorktreeSheetParts::label(content, DisplayFonts::system(10), Theme::Colors::textTertiary(),
                                 localized(QStringLiteral("Worktree Hooks Wait Detail"))));
  column->addLayout(waitBlock);
  column->addWidget(scriptCard(QStringLiteral("Worktree Hooks Archive Title"), QStringLiteral("Worktree Hooks Archive Detail"),
                               QStringLiteral("# e.g. echo \"Cleaning up $AMBREL_WORKSPACE_NAME\""), &archive_, 1));
  column->addWidget(scopePicker());

  auto* footer = new QHBoxLayout();
  saveButton_ = WorktreeSheetParts::button(content, QStringLiteral("Worktree Hooks Save"));
  cancel_ = WorktreeSheetParts::cancelButton(content);
  done_ = WorktreeSheetParts::button(content, QStringLiteral("Worktree Hooks Done"));
  footer->addWidget(saveButton_);
  footer->addStretch(1);
  footer->addWidget(cancel_);
  footer->addWidget(done_);
  column->addLayout(footer);

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(saveButton_, &QPushButton::clicked, this, [this] {
    if (save()) Toaster::shared().show(localized(QStringLiteral("Worktree Hooks Saved")), Toaster::Style::success);
  });
  connect(done_, &QPushButton::clicked, this, [this] {
    if (save()) accept();
  });
}

QWidget* WorktreeHooksSheet::scriptCard(const QString& titleKey, const QString& detailKey, const QString& emptyHint,
                                        QPlainTextEdit** editor, int card) {
  auto* box = new QFrame();
  box->setObjectName(QStringLiteral("worktreeHooksCard%1").arg(card));
  box->setStyleSheet(QStringLiteral("#worktreeHooksCard%1 { background: %2; border-radius: 14px; }")
                         .arg(card)
                         .arg(Theme::withOpacity(Theme::Colors::rowFill(), 0.35).name(QColor::HexArgb)));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  auto* titles = new QVBoxLayout();
  titles->setSpacing(2);
  titles->addWidget(WorktreeSheetParts::label(box, DisplayFonts::system(12, QFont::DemiBold), Theme::Colors::textPrimary(), localized(titleKey)));
  titles->addWidget(WorktreeSheetParts::label(box, DisplayFonts::system(10.5), Theme::Colors::textTertiary(), localized(detailKey)));
  column->addLayout(titles);

  column->addWidget(WorktreeSheetParts::label(box, DisplayFonts::system(10, QFont::DemiBold), Theme::Colors::textSecondary(),
                              localized(QStringLiteral("Worktree Hooks Variables"))));
  auto* chipRow = new QWidget(box);
  flows_[card] = new WorktreeHookVariableFlow(chipRow, 4);
  *editor = new QPlainTextEdit(box);
  QPlainTextEdit* target = *editor;
  for (std::size_t i = 0; i < kWorktreeHookVariables.size(); ++i) {
    const QString text = placeholder(kWorktreeHookVariables[i].variable);
    auto* chip = new QPushButton(text, chipRow);
    chip->setFont(DisplayFonts::monospaced(10));
    chip->setFlat(true);
    chip->setAutoDefault(false);
    chip->setToolTip(localized(QLatin1String(kVariableHelp[i])));
    chip->setStyleSheet(QStringLiteral("padding: 4px 8px;"));
    connect(chip, &QPushButton::clicked, this, [target, text] { appendToScript(target, text); });
    flows_[card]->addWidget(chip);
    chips_[card].append(chip);
  }
  column->addWidget(chipRow);

  target->setFont(DisplayFonts::monospaced(11));
  target->setMinimumHeight(100);
  target->setPlaceholderText(emptyHint);
  target->setTabChangesFocus(true);
  column->addWidget(target);
  column->addWidget(WorktreeSheetParts::label(box, DisplayFonts::system(10), Theme::Colors::textTertiary(),
                              localized(QStringLiteral("Worktree Hooks Script Footer"))));
  return box;
}

QWidget* WorktreeHooksSheet::scopePicker() {
  auto* box = new QFrame();
  box->setFrameShape(QFrame::StyledPanel);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(0);
  scopeRepo_ = WorktreeSheetParts::button(box, QStringLiteral("Worktree Hooks Save Repo"));
  scopeGlobal_ = WorktreeSheetParts::button(box, QStringLiteral("Worktree Hooks Save Global"));
  for (QPushButton* row : {scopeRepo_, scopeGlobal_}) {
    row->setFlat(true);
    row->setCheckable(true);
    row->setFont(DisplayFonts::system(11));
    row->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
    column->addWidget(row);
  }
  connect(scopeRepo_, &QPushButton::clicked, this, [this] { setSaveScope(WorktreeHookSaveScope::repository); });
  connect(scopeGlobal_, &QPushButton::clicked, this, [this] { setSaveScope(WorktreeHookSaveScope::global); });
  refreshScope();
  return box;
}

void WorktreeHooksSheet::setSaveScope(WorktreeHookSaveScope scope) {
  saveScope_ = scope;
  refreshScope();
}

void WorktreeHooksSheet::refreshScope() {
  const QString check = QStringLiteral("  \u2713");
  const bool repo = saveScope_ == WorktreeHookSaveScope::repository;
  scopeRepo_->setChecked(repo);
  scopeGlobal_->setChecked(!repo);
  scopeRepo_->setText(localized(QStringLiteral("Worktree Hooks Save Repo")) + (repo ? check : QString()));
  scopeGlobal_->setText(localized(QStringLiteral("Worktree Hooks Save Global")) + (repo ? QString() : check));
}

QPushButton* WorktreeHooksSheet::scopeButton(WorktreeHookSaveScope scope) const {
  return scope == WorktreeHookSaveScope::repository ? scopeRepo_ : scopeGlobal_;
}

QList<QPushButton*> WorktreeHooksSheet::chips(int card) const { return chips_[card == 0 ? 0 : 1]; }
WorktreeHookVariableFlow* WorktreeHooksSheet::chipFlow(int card) const { return flows_[card == 0 ? 0 : 1]; }

void WorktreeHooksSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  load();
}

void WorktreeHooksSheet::load() {
  const WorktreeHookBundle bundle = WorktreeHookSettings::editableBundle(mainRoot_);
  setup_->setPlainText(bundle.setupScript);
  archive_->setPlainText(bundle.archiveScript);
  wait_->setChecked(bundle.waitForSetup);
  // Looked for in the folder as passed: a shared file is the repository's own business.
  hasSharedScripts_ = QFileInfo::exists(mainRoot_ + QStringLiteral("/ambrel.yaml"));
  intro_->setText(localized(hasSharedScripts_ ? QStringLiteral("Worktree Hooks Intro Shared") : QStringLiteral("Worktree Hooks Intro")));
}

WorktreeHookBundle WorktreeHooksSheet::edited() const {
  return WorktreeHookBundle{setup_->toPlainText(), archive_->toPlainText(), wait_->isChecked()};
}

bool WorktreeHooksSheet::save() {
  const WorktreeHookBundle bundle = edited();
  WorktreeHookSettings::save(bundle, saveScope_, mainRoot_);
  if (writeVerified(bundle, saveScope_, mainRoot_)) return true;
  Toaster::shared().show(localized(QStringLiteral("Worktree Hooks Save Failed")), Toaster::Style::error);
  return false;
}
