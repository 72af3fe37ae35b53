// What the response panel shows: the answer's markdown text and the hands-free hold on its option
// rows. The text is kept after the panel hides. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class ResponseOverlayModel : public QObject {
  Q_OBJECT
 public:
  const QString& text() const { return text_; }
  double holdProgress() const { return holdProgress_; }
  int holdingOption() const { return holdingOption_; }

  void setText(const QString& text) {
    text_ = text;
    Q_EMIT textChanged();
  }
  void setHold(double progress, int option) {
    if (progress == holdProgress_ && option == holdingOption_) return;
    holdProgress_ = progress;
    holdingOption_ = option;
    Q_EMIT holdChanged();
  }
  // The progress a row shows: the hold's when that row is held, else none.
  double progressOf(int row) const { return holdingOption_ == row ? holdProgress_ : 0; }

 Q_SIGNALS:
  void textChanged();
  void holdChanged();

 private:
  QString text_;
  double holdProgress_ = 0;
  int holdingOption_ = 0;
};
