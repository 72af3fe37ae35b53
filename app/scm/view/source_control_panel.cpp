#include "scm/view/source_control_panel.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/widgets/hairline_divider.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "scm/view/select_worktree_empty_state.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/commit_message/view/commit_message_ai_sheet.h"
#include "scm/view/source_control_commit_bar.h"
#include "scm/view/source_control_header.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_list_view.h"
#include "scm/view/source_control_event_log.h"
#include "scm/view/source_control_sheets.h"
#include "vault/env_redactor.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

QLabel* panelLabel(QWidget* parent, qreal size, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  label->setWordWrap(true);
  return label;
}

}  // namespace

SourceControlPanel::SourceControlPanel(WorkspaceStore* workspace, FileTreeStore* store, CardRegistry* cards,
                                       LiveMatching* live, QWidget* parent)
    : QWidget(parent),
      model_(new SourceControlPanelModel(workspace, store, cards, live, this)),
      generator_(new CommitMessageGenerator(model_, this)) {
  setObjectName(QStringLiteral("sourceControlPanel"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  header_ = new SourceControlHeader(model_, generator_, this);
  header_->onSettings = [this] { openCommitMessageSettings(); };
  column->addWidget(header_);
  column->addWidget(HairlineDivider::make(this));
  commitBar_ = new SourceControlCommitBar(model_, this);
  column->addWidget(commitBar_);
  sheets_ = new SourceControlSheets(model_, this);
  header_->onCombinedDiff = [this] { sheets_->openCombinedDiff(); };
  header_->onSessionAgentEdits = [this] { sheets_->openSessionAgentEdits(); };
  commitBar_->onPullRequest = [this] { sheets_->openPullRequest(); };
  commitBarDivider_ = HairlineDivider::make(this);
  column->addWidget(commitBarDivider_);
  pages_ = new QStackedWidget(this);
  column->addWidget(pages_, 1);

  selectWorktree_ = new SelectWorktreeEmptyState(localized(QStringLiteral("Source Control Select Worktree")), {}, pages_);
  pages_->addWidget(selectWorktree_);
  plainFolder_ = new SelectWorktreeEmptyState(localized(QStringLiteral("Source Control Plain Folder")), {}, pages_);
  plainFolder_->setObjectName(QStringLiteral("plainFolderHint"));
  pages_->addWidget(plainFolder_);

  auto* cleanPage = new QWidget(pages_);
  auto* cleanColumn = new QVBoxLayout(cleanPage);
  cleanColumn->setContentsMargins(12, 12, 12, 12);
  clean_ = panelLabel(cleanPage, 11, Theme::Colors::textTertiary());
  clean_->setObjectName(QStringLiteral("cleanHint"));
  clean_->setAlignment(Qt::AlignCenter);
  clean_->setText(localized(QStringLiteral("Source Control Clean")));
  cleanColumn->addWidget(clean_);
  pages_->addWidget(cleanPage);

  listPage_ = new QWidget(pages_);
  auto* listColumn = new QVBoxLayout(listPage_);
  listColumn->setContentsMargins(0, 0, 0, 0);
  listColumn->setSpacing(0);
  error_ = panelLabel(listPage_, 10, Theme::Colors::alarm());
  error_->setObjectName(QStringLiteral("statusError"));
  error_->setContentsMargins(12, 8, 12, 0);
  listColumn->addWidget(error_);
  list_ = new SourceControlListView(model_, listPage_);
  listColumn->addWidget(list_, 1);
  pages_->addWidget(listPage_);

  connect(model_, &SourceControlPanelModel::sectionsChanged, this, &SourceControlPanel::updatePage);
  // Where the rows and buttons are, once laid out, for the desktop tests' hand.
  for (auto signal : {&SourceControlPanelModel::sectionsChanged, &SourceControlPanelModel::collapsedChanged,
                      &SourceControlPanelModel::selectionChanged, &SourceControlPanelModel::agentEditsChanged,
                      &SourceControlPanelModel::commitFailureChanged, &SourceControlPanelModel::commitMessageChanged,
                      &SourceControlPanelModel::busyChanged})
    connect(model_, signal, this, &SourceControlPanel::logPlacesSoon);
  placesAfterMove_ = new QTimer(this);
  placesAfterMove_->setSingleShot(true);
  placesAfterMove_->setInterval(300);
  connect(placesAfterMove_, &QTimer::timeout, this, &SourceControlPanel::logPlacesSoon);
  updatePage();
}

SourceControlPanel::~SourceControlPanel() = default;

CommitMessageAISheet* SourceControlPanel::commitMessageSheet() const { return sheet_; }

QWidget* SourceControlPanel::currentPage() const { return pages_->currentWidget(); }

QString SourceControlPanel::listHint() const { return pages_->toolTip(); }

void SourceControlPanel::updatePage() {
  // A plain folder has nothing to stage, commit or propose: its hint stands alone.
  const bool plainFolder = model_->listState() == SourceControlPanelModel::ListState::plainFolder;
  commitBar_->setVisible(!plainFolder);
  commitBarDivider_->setVisible(!plainFolder);
  switch (model_->listState()) {
    case SourceControlPanelModel::ListState::selectWorktree: pages_->setCurrentWidget(selectWorktree_); break;
    case SourceControlPanelModel::ListState::plainFolder: pages_->setCurrentWidget(plainFolder_); break;
    case SourceControlPanelModel::ListState::clean: pages_->setCurrentWidget(clean_->parentWidget()); break;
    case SourceControlPanelModel::ListState::loading:
    case SourceControlPanelModel::ListState::list: pages_->setCurrentWidget(listPage_); break;
  }
  const auto failure = model_->statusError();
  error_->setVisible(failure.has_value());
  if (failure)
    error_->setText(localized(QStringLiteral("Source Control Status Failed")) + QLatin1Char('\n') +
                    EnvRedactor::redact(*failure));
  // The list's own reads start none of the repository's filters: hovering the list says so. The
  // names come from the repository's configuration: made plain, so none is read as markup.
  const QStringList filters = model_->filtersLeftOut();
  const QString hint = localizedFormat(QStringLiteral("Source Control Filters Left Out"), {filters.join(QStringLiteral(", "))});
  pages_->setToolTip(filters.isEmpty() ? QString() : PlainTooltip::of(hint));
}

void SourceControlPanel::openCommitMessageSettings() {
  const std::optional<QString> root = model_->settingsRoot();
  if (!root) return;
  if (sheet_) sheet_->close();
  sheet_ = new CommitMessageAISheet(*root, QFileInfo(*root).fileName(), {}, window());
  sheet_->setAttribute(Qt::WA_DeleteOnClose);
  sheet_->setWindowModality(Qt::WindowModal);
  sheet_->open();
}

void SourceControlPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window manager may place the window after the rows were first told, so a move of the
  // window tells them again.
  if (window() != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  model_->appeared();
}

bool SourceControlPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::Move) placesAfterMove_->start();
  return QWidget::eventFilter(watched, event);
}

void SourceControlPanel::logPlacesSoon() {
  QTimer::singleShot(0, this, [this] { SourceControlEventLog::panel(*this); });
}
