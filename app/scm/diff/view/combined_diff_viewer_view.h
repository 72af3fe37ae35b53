// The sheet of everything a worktree changed against HEAD, staged and unstaged together, one
// section per file: its path (a link that opens the file's unstaged diff over this sheet), its
// lines and a divider. Loads as the file diff sheet does; too large offers the worktree's folder
// outside the app. Main thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

#include "scm/diff/view/diff_sheet.h"
#include "scm/diff_line.h"

class DiffScrollPanel;
class DiffSheetBody;
class DiffViewerView;

class CombinedDiffViewerView : public DiffSheet {
  Q_OBJECT
 public:
  // One file's diff asked for over this sheet; every press makes a new one.
  struct FilePreview {
    QUuid id = QUuid::createUuid();
    QString relativePath;
  };

  explicit CombinedDiffViewerView(const QString& worktreePath, QWidget* parent = nullptr);

  void load();
  // What a press on the section's link does.
  void openPreview(int sectionIndex);

  bool loading() const { return loading_; }
  bool tooLarge() const { return tooLarge_; }
  const std::optional<QString>& error() const { return error_; }
  const QList<DiffFileSection>& sections() const { return sections_; }
  const std::optional<FilePreview>& filePreview() const { return filePreview_; }
  DiffViewerView* previewSheet() const { return preview_; }
  DiffSheetBody* body() const { return body_; }
  DiffScrollPanel* panel() const { return panel_; }
  // The panel row of each section's link.
  int linkRow(int sectionIndex) const { return linkRows_[size_t(sectionIndex)]; }

 Q_SIGNALS:
  void previewOpened(DiffViewerView* preview);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showSections();
  void showCurrentState();

  QString worktreePath_;
  QList<DiffFileSection> sections_;
  bool loading_ = true;
  bool tooLarge_ = false;
  std::optional<QString> error_;
  std::optional<FilePreview> filePreview_;
  QPointer<DiffViewerView> preview_;
  std::vector<int> linkRows_;
  DiffScrollPanel* panel_;
  DiffSheetBody* body_;
};
