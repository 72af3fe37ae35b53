// The window that shows a text shipped with the app (the terms of use, the privacy note) in the
// interface language: the rendered markdown, scrolling, and a Close button. Opened over the
// window it is given, window-modal, and deleted when closed. Main thread.
#pragma once

#include <QDialog>

class MarkdownText;

class ShippedTextWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 520;
  static constexpr int kHeight = 560;

  ShippedTextWindow(const QString& name, QWidget* parent = nullptr);

  // Opens the text `name` over `over`'s window; none for a name that ships no text.
  static ShippedTextWindow* present(const QString& name, QWidget* over);

  MarkdownText* text() const { return text_; }

 private:
  MarkdownText* text_;
};
