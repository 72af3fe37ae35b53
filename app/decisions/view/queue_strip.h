// The decisions waiting behind the front one: a hairline, "In Queue (count)" with the number, up
// to three rows (project, kind, summary as plain text, elapsed seconds) and "More Queued" for the
// rest. Empty when nothing waits. The rows take no clicks.
#pragma once

#include <QList>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include "decisions/pending_decision.h"

class QueueStrip : public QWidget {
  Q_OBJECT
 public:
  explicit QueueStrip(QWidget* parent = nullptr);

  // `queued` is the pending list without its first decision.
  void setQueue(const QList<PendingDecision>& queued, const QSet<QUuid>& disconnected);

  // The last path component of a folder, or the whole text when that is empty.
  static QString projectName(const QString& cwd);
  QString titleText() const;
  // Empty when three or fewer wait.
  QString moreText() const;
  qsizetype rowCount() const { return qMin<qsizetype>(3, queued_.size()); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {600, heightForWidth(600)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<PendingDecision> queued_;
  QSet<QUuid> disconnected_;
  QTimer tick_;
};
