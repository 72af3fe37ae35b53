// Shown while dictation listens: the animated waveform, what has been heard so far (or "Listening
// Speak" before anything), and the hint that a held shaka sends it. It has no control of its own.
#pragma once

#include <QTimer>
#include <QWidget>

class VoiceRow : public QWidget {
  Q_OBJECT
 public:
  explicit VoiceRow(QWidget* parent = nullptr);

  void setTranscript(const QString& transcript);
  // The text drawn now.
  QString shownText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override { return {400, heightForWidth(400)}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  qreal textWidth(int width) const;

  QString transcript_;
  int litBar_ = 0;
  QTimer animation_;
};
