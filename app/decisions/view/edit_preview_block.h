// The change an edit request makes, under its command: removed lines on a deny-tinted row with
// "−", added lines on an allow-tinted row with "+", and "… N more lines" between, in the
// monospaced callout face. Plain text painted line by line, never markup. Main thread only.
#pragma once

#include <QList>
#include <QWidget>

#include "decisions/edit_preview.h"

class EditPreviewBlock : public QWidget {
  Q_OBJECT
 public:
  explicit EditPreviewBlock(QWidget* parent = nullptr);

  // Shown only with lines to show.
  void setLines(const QList<EditPreview::Line>& lines);
  const QList<EditPreview::Line>& lines() const { return lines_; }
  // The text of each shown row as painted, its marker first (for tests).
  QStringList shownRows() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString rowText(const EditPreview::Line& line) const;

  QList<EditPreview::Line> lines_;
};
