// The window-modal sheet that shows where one session spent its tokens and money: the first six
// slices by model (always), by sub-agent and by skill (when any), the MCP servers by calls, and
// the session advisor's review, which it follows while open (a button when idle, a line while the
// model works, the review as rendered markdown, or the failure). Deletes itself when closed.
// Main thread.
#pragma once

#include <QDialog>
#include <QPointer>

#include "catalog/session_card.h"

class MarkdownText;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SessionAdvisor;

class SessionAnalyzeSheet : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kSlicesShown = 6;

  SessionAnalyzeSheet(SessionCard card, SessionAdvisor* advisor, QWidget* parent = nullptr);

  QPushButton* adviseButton() const { return advise_; }
  QLabel* runningLine() const { return running_; }
  MarkdownText* review() const { return review_; }
  QLabel* failureLine() const { return failure_; }
  // The rows of the figures as shown, one text per row ("label  turns  cost"), for tests.
  QStringList rows() const;

 private:
  void addSection(QVBoxLayout* layout, const QString& titleKey, const QList<SessionSlice>& slices);
  void addMcp(QVBoxLayout* layout, const SessionSummary& summary);
  void addAdvice(QVBoxLayout* layout);
  void addRow(QVBoxLayout* layout, const QStringList& cells);
  void showState();

  SessionCard card_;
  QPointer<SessionAdvisor> advisor_;
  QStringList rows_;
  QPushButton* advise_ = nullptr;
  QLabel* running_ = nullptr;
  MarkdownText* review_ = nullptr;
  QLabel* failure_ = nullptr;
};
