// The sheet that opens a pull request for a worktree's current branch with `gh`: title (from the
// suggested one, else the branch), body, the base branch (origin's default, editable), the head
// branch, a push-first switch, a banner when the branch already has an open pull request, and a
// line saying what is missing to create one (GitHub's `gh`, looked for when the sheet opens; the
// remote "origin", once the lookups are in). The lookups run off the main thread and land only while the sheet lives; a creation's outcome
// (a toast, the new address opened) goes to `outcomeContext` and lands even after the sheet
// closed. Main thread.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "kit/toaster.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

class PullRequestSheet : public QDialog {
  Q_OBJECT
 public:
  using Toast = std::function<void(const QString& text, Toaster::Style style)>;

  PullRequestSheet(const QString& worktreePath, const QString& suggestedTitle, QObject* outcomeContext, Toast toast,
                   QWidget* parent = nullptr);

  void load();
  void create();
  bool busy() const { return busy_; }
  const QString& headBranch() const { return headBranch_; }
  const std::optional<QString>& existingURL() const { return existingURL_; }
  bool canCreate() const;

  QLineEdit* titleField() const { return title_; }
  QPlainTextEdit* bodyField() const { return body_; }
  QLineEdit* baseField() const { return base_; }
  QCheckBox* pushFirstToggle() const { return pushFirst_; }
  QLabel* headLabel() const { return head_; }
  QWidget* banner() const { return banner_; }
  // What is missing to create a pull request, one sentence a line; hidden when nothing is.
  QLabel* missingLine() const { return missing_; }
  QPushButton* openButton() const { return open_; }
  QPushButton* createButton() const { return create_; }
  QPushButton* cancelButton() const { return cancel_; }

 Q_SIGNALS:
  // The lookups' answer was applied.
  void lookedUp();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* buildHeader();
  QWidget* buildBanner();
  QWidget* buildBranches();
  QWidget* buildFooter();
  void refreshControls();
  QString missingText() const;

  QString worktreePath_;
  QString suggestedTitle_;
  QPointer<QObject> outcomeContext_;
  Toast toast_;
  QString headBranch_;
  std::optional<QString> existingURL_;
  bool busy_ = false;
  bool loaded_ = false;
  bool ghFound_ = false;
  std::optional<bool> hasOrigin_;  // none until the lookups are in
  QLineEdit* title_ = nullptr;
  QPlainTextEdit* body_ = nullptr;
  QLineEdit* base_ = nullptr;
  QCheckBox* pushFirst_ = nullptr;
  QLabel* head_ = nullptr;
  QWidget* banner_ = nullptr;
  QLabel* missing_ = nullptr;
  QPushButton* open_ = nullptr;
  QProgressBar* spinner_ = nullptr;
  QPushButton* create_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
