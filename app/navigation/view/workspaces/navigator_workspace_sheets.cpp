#include "navigation/view/workspaces/navigator_workspace_sheets.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"
#include "navigation/model/workspaces/navigator_workspace_flows.h"
#include "navigation/view/menus/navigator_name_sheet.h"
#include "navigation/view/workspaces/workspace_picker.h"
#include "worktrees/workspace_store.h"

namespace {

// Closes a presentation without its cancel: the flows already cleared what it showed.
template <typename Widget>
void dismiss(QPointer<Widget>& widget) {
  if (!widget) return;
  Widget* gone = widget;
  widget = nullptr;
  gone->hide();
  gone->deleteLater();
}

}  // namespace

NavigatorWorkspaceSheets::NavigatorWorkspaceSheets(WorkspaceStore& workspace, NavigatorWorkspaceFlows& flows,
                                                   QWidget* host, QWidget* chip, std::function<double()> navigatorWidth)
    : QObject(host), workspace_(&workspace), flows_(&flows), host_(host), chip_(chip),
      navigatorWidth_(std::move(navigatorWidth)) {
  connect(&flows, &NavigatorWorkspaceFlows::changed, this, &NavigatorWorkspaceSheets::follow);
}

NavigatorWorkspaceSheets::~NavigatorWorkspaceSheets() {
  dismiss(picker_);
  dismiss(newSheet_);
  dismiss(renameSheet_);
  dismiss(removeBox_);
}

WorkspacePicker* NavigatorWorkspaceSheets::picker() const { return picker_; }
NavigatorNameSheet* NavigatorWorkspaceSheets::newWorkspaceSheet() const { return newSheet_; }
NavigatorNameSheet* NavigatorWorkspaceSheets::renameWorkspaceSheet() const { return renameSheet_; }
ConfirmationSheet* NavigatorWorkspaceSheets::removeConfirmation() const { return removeBox_; }

void NavigatorWorkspaceSheets::follow() {
  if (!flows_ || !workspace_) return;
  followPicker();
  followNewSheet();
  followRenameSheet();
  followRemoveConfirmation();
}

void NavigatorWorkspaceSheets::followPicker() {
  if (!flows_->showWorkspacePicker()) return dismiss(picker_);
  if (picker_ || !chip_) return;
  picker_ = new WorkspacePicker(*workspace_, *flows_, navigatorWidth_ ? navigatorWidth_() : 0, host_);
  picker_->popUpBelow(chip_);
}

void NavigatorWorkspaceSheets::followNewSheet() {
  if (!flows_->showNewWorkspaceSheet()) return dismiss(newSheet_);
  if (newSheet_) return;
  NavigatorWorkspaceFlows* flows = flows_;
  newSheet_ = new NavigatorNameSheet(QStringLiteral("Navigator New Workspace Title"),
                                     QStringLiteral("Navigator Create Project"), flows->newWorkspaceDraft(), host_);
  newSheet_->onDraft = [flows](const QString& text) { flows->setNewWorkspaceDraft(text); };
  newSheet_->onCancel = [flows] { flows->cancelNewWorkspace(); };
  newSheet_->onConfirm = [flows] { flows->createWorkspace(); };
  newSheet_->setObjectName(QStringLiteral("newWorkspaceSheet"));
  newSheet_->open();
}

void NavigatorWorkspaceSheets::followRenameSheet() {
  const std::optional<QString>& id = flows_->renameWorkspaceId();
  if (renameSheet_ && renameSheetId_ == id) return;
  dismiss(renameSheet_);
  renameSheetId_ = id;
  if (!id) return;
  NavigatorWorkspaceFlows* flows = flows_;
  renameSheet_ = new NavigatorNameSheet(QStringLiteral("Navigator Rename Workspace"), QStringLiteral("Session Rename"),
                                        flows->renameWorkspaceDraft(), host_);
  renameSheet_->onDraft = [flows](const QString& text) { flows->setRenameWorkspaceDraft(text); };
  renameSheet_->onCancel = [flows] { flows->cancelRenameWorkspace(); };
  renameSheet_->onConfirm = [flows] { flows->confirmRenameWorkspace(); };
  renameSheet_->setObjectName(QStringLiteral("renameWorkspaceSheet"));
  renameSheet_->open();
}

void NavigatorWorkspaceSheets::followRemoveConfirmation() {
  if (!flows_->removeWorkspaceTarget()) return dismiss(removeBox_);
  if (!removeBox_) presentRemoveConfirmation();
}

void NavigatorWorkspaceSheets::presentRemoveConfirmation() {
  auto* box = new ConfirmationSheet(host_);
  box->setObjectName(QStringLiteral("removeWorkspaceConfirmation"));
  const QString title =
      localizedFormat(QStringLiteral("Navigator Remove Workspace Confirm Title"), {flows_->removeWorkspaceTarget()->name});
  box->setText(title);
  box->setInformativeText(localized(QStringLiteral("Navigator Remove Workspace Confirm Message")));
  QPushButton* remove = box->addButton(localized(QStringLiteral("Navigator Remove Workspace")), ConfirmationSheet::Role::destructive);
  remove->setObjectName(QStringLiteral("remove"));
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("cancel"));
  box->setDefaultButton(cancel);
  const QPointer<NavigatorWorkspaceFlows> flows = flows_;
  connect(box, &ConfirmationSheet::buttonClicked, this, [flows, remove](QAbstractButton* clicked) {
    if (!flows) return;
    if (clicked == remove)
      flows->confirmRemoveWorkspace();
    else
      flows->cancelRemoveWorkspace();
  });
  // Escape or the window's close: the target is dropped.
  connect(box, &QDialog::finished, this, [flows] {
    if (flows) flows->cancelRemoveWorkspace();
  });
  removeBox_ = box;
  box->open();
}
