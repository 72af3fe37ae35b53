// One emoji drawn in a fixed-width frame with the system's colour emoji font. When no font the
// app can use covers the emoji's code point the frame stays empty, so no replacement box shows.
// Main thread.
#pragma once

#include <QWidget>

class EmojiLabel : public QWidget {
  Q_OBJECT
 public:
  EmojiLabel(const QString& emoji, qreal pointSize, int frameWidth, QWidget* parent = nullptr);

  // Whether a font covers the first code point of `emoji` (false: the frame is drawn empty).
  bool covered() const { return covered_; }
  QSize sizeHint() const override;

  // Whether an installed font draws `codePoint`: the colour emoji family, then the default face.
  static bool coveredByInstalledFonts(char32_t codePoint);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString emoji_;
  QFont font_;
  int frameWidth_;
  bool covered_ = false;
};
