#include "scm/view/source_control_event_log.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "kit/debug_log.h"
#include "kit/text/native_name.h"
#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/menus/menu_places.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/pull_request/view/pull_request_sheet.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_commit_bar.h"
#include "scm/view/source_control_file_row.h"
#include "scm/view/source_control_header.h"
#include "scm/view/source_control_list_view.h"
#include "scm/view/source_control_panel.h"
#include "scm/view/source_control_selection_toolbar.h"

namespace SourceControlEventLog {

namespace {

QString centreOf(const QWidget* widget) {
  if (!widget || !widget->isVisible()) return QStringLiteral("none");
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

QString shownText(const QLabel* label) {
  if (!label || !label->isVisible()) return QStringLiteral("none");
  if (const auto* elided = qobject_cast<const ElidedLabel*>(label)) return elided->shownText();
  return label->text();
}

const char* sheetStateName(const DiffSheetBody* body) {
  if (!body) return "none";
  switch (body->state()) {
    case DiffSheetBody::State::loading: return "loading";
    case DiffSheetBody::State::tooLarge: return "tooLarge";
    case DiffSheetBody::State::error: return "error";
    case DiffSheetBody::State::content: return "content";
    case DiffSheetBody::State::empty: return "empty";
  }
  return "none";
}

}  // namespace

void panel(const SourceControlPanel& panel) {
  if (!panel.isVisible()) return;
  DebugLog::Fields fields;
  for (SourceControlFileRow* row : panel.listView()->shownRows()) {
    const QString name = NativeName::display(row->row().relativePath);
    fields.append({QStringLiteral("row:") + name, centreOf(row->pathButton())});
    const QPoint badge = row->mapToGlobal(row->badgeRect().center());
    fields.append({QStringLiteral("badge:") + name, QStringLiteral("%1,%2").arg(badge.x()).arg(badge.y())});
    fields.append({QStringLiteral("area:") + name, SourceControlAreas::rawValue(row->area())});
  }
  const SourceControlHeader* header = panel.header();
  const SourceControlCommitBar* bar = panel.commitBar();
  const SourceControlSelectionToolbar* toolbar = bar->selectionToolbar();
  fields << QPair<QString, QString>{QStringLiteral("combined"), centreOf(header->combinedDiffButton())}
         << QPair<QString, QString>{QStringLiteral("sessionEdits"), centreOf(header->sessionEditsButton())}
         << QPair<QString, QString>{QStringLiteral("stageAll"), centreOf(bar->stageAllButton())}
         << QPair<QString, QString>{QStringLiteral("pullRequest"), centreOf(bar->pullRequestButton())}
         << QPair<QString, QString>{QStringLiteral("unstageSelected"), centreOf(toolbar->unstageButton())}
         << QPair<QString, QString>{QStringLiteral("discardSelected"), centreOf(toolbar->discardButton())}
         << QPair<QString, QString>{QStringLiteral("commit"), centreOf(bar->commitButton())}
         << QPair<QString, QString>{QStringLiteral("message"), centreOf(bar->editor())}
         // How long the message in the box is (its text stays out of the log).
         << QPair<QString, QString>{QStringLiteral("messageChars"), QString::number(bar->editor()->toPlainText().size())}
         // What the header names, as painted at its width now.
         << QPair<QString, QString>{QStringLiteral("worktree"), shownText(header->worktreeName())}
         << QPair<QString, QString>{QStringLiteral("busy"), panel.model()->busy() ? QStringLiteral("yes") : QStringLiteral("no")}
         << QPair<QString, QString>{QStringLiteral("commitBlocked"), shownText(bar->blockerText())}
         << QPair<QString, QString>{QStringLiteral("commitFailure"), shownText(bar->failureText())};
  DebugLog::event(QStringLiteral("source_control_panel"), fields);
}

void rowMenuSoon(const QMenu& menu) { MenuPlaces::logWhenShown(menu, QStringLiteral("source_control_row_menu")); }

void sheet(const QDialog& sheet) {
  const auto* close = sheet.findChild<QWidget*>(QStringLiteral("diffSheetClose"));
  const char* state = sheetStateName(sheet.findChild<DiffSheetBody*>());
  QStringList rows;
  DebugLog::Fields links;
  for (const DiffScrollPanel* panel : sheet.findChildren<DiffScrollPanel*>()) {
    for (int i = 0; i < int(panel->rows().size()); ++i) {
      const DiffRow& row = panel->rows()[i];
      rows.append(NativeName::display(row.text));
      if (row.role != DiffRowRole::sectionLink) continue;
      const int y = panel->rowTop(i) - panel->verticalScrollBar()->value() + panel->rowHeight(i) / 2;
      const QPoint at = panel->viewport()->mapToGlobal(QPoint(40, y));
      links.append({QStringLiteral("link:") + row.text, QStringLiteral("%1,%2").arg(at.x()).arg(at.y())});
    }
  }
  DebugLog::Fields fields{{QStringLiteral("sheet"), sheet.objectName()},
                          {QStringLiteral("title"), sheet.windowTitle()},
                          {QStringLiteral("state"), QString::fromLatin1(state)},
                          {QStringLiteral("rows"), rows.join(QStringLiteral(" | ")).left(2000)},
                          {QStringLiteral("close"), centreOf(close)}};
  DebugLog::event(QStringLiteral("source_control_sheet"), fields + links);
}

void sheetClosed(const QDialog& sheet) {
  DebugLog::event(QStringLiteral("source_control_sheet_closed"), {{QStringLiteral("sheet"), sheet.objectName()}});
}

void confirmation(const ConfirmationSheet& box) {
  DebugLog::event(QStringLiteral("source_control_confirmation"),
                  {{QStringLiteral("kind"), box.objectName()},
                   {QStringLiteral("message"), box.informativeText()},
                   {QStringLiteral("confirm"), centreOf(box.findChild<QAbstractButton*>(QStringLiteral("confirm")))}});
}

void pullRequestSheet(const PullRequestSheet& sheet) {
  DebugLog::event(QStringLiteral("pull_request_sheet"),
                  {{QStringLiteral("head"), sheet.headBranch()},
                   {QStringLiteral("base"), sheet.baseField()->text()},
                   {QStringLiteral("existing"), sheet.existingURL().value_or(QStringLiteral("none"))},
                   {QStringLiteral("title"), centreOf(sheet.titleField())},
                   {QStringLiteral("create"), centreOf(sheet.createButton())},
                   {QStringLiteral("open"), centreOf(sheet.openButton())}});
}

}  // namespace SourceControlEventLog
