// The settings window's shared pieces: the serif section title, the caption, the hairline
// divider, the rounded surface card that holds an agent or a permission row, and the symbol view
// that draws the window's own symbols. Every text is plain text. Main thread.
#pragma once

#include <QFrame>
#include <QString>
#include <QWidget>

#include "kit/theme.h"

class QLabel;
class QPushButton;

namespace SettingsStyle {

// The text in the serif Semibold face at `size` points, primary colour.
QLabel* sectionTitle(const QString& text, QWidget* parent, qreal size = 17);
// The text at 12 points, secondary colour, wrapping onto as many lines as it needs.
QLabel* caption(const QString& text, QWidget* parent);
// A plain label in a colour.
QLabel* label(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent);
QFrame* divider(QWidget* parent);
// A prominent button: the accent fill with the text on the tint.
void tintProminent(QPushButton* button);

}  // namespace SettingsStyle

// A surface card: 10 points of padding, corner radius 8, a one-point hairline inside its edge.
class SettingsCard : public QFrame {
  Q_OBJECT
 public:
  explicit SettingsCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// One symbol at a size in a colour; the window's own symbols first, then the shared ones.
class SettingsSymbol : public QWidget {
  Q_OBJECT
 public:
  SettingsSymbol(const QString& symbol, qreal size, Theme::DynamicColor color, QWidget* parent = nullptr);

  void setSymbol(const QString& symbol, Theme::DynamicColor color);
  const QString& symbol() const { return symbol_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  qreal size_;
  Theme::DynamicColor color_;
};
