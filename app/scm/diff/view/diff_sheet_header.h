// The header row of a diff sheet: the title (12 points semibold, elided in the middle so both ends
// of a path stay visible), the subtitle under it (10 points, elided at its end), and a close button
// that rejects the dialog the header sits in. Main thread.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

class DiffSheetHeader : public QWidget {
  Q_OBJECT
 public:
  DiffSheetHeader(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  QString title() const { return title_; }
  QString subtitle() const { return subtitle_; }
  void setSubtitle(const QString& subtitle);
  // The texts as shown at the current width.
  QString shownTitle() const;
  QString shownSubtitle() const;
  QWidget* closeButton() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString title_;
  QString subtitle_;
  QLabel* titleLabel_;
  QLabel* subtitleLabel_;
  QWidget* close_;
};
