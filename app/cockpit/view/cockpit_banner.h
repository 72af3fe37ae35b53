// One banner line of the cockpit view: a symbol, a text, an optional quieter second text and an
// optional plain button at the end, tinted in one colour on a faint rounded fill of a second one.
// The card-selection banner and the team-filter banner are two of these.
#pragma once

#include <QFont>
#include <QWidget>

#include "kit/theme.h"

class QLabel;
class QPushButton;
class SymbolView;

class CockpitBanner : public QWidget {
  Q_OBJECT
 public:
  static constexpr qreal kFillOpacity = 0.12;

  CockpitBanner(Theme::DynamicColor tint, Theme::DynamicColor fill, QFont::Weight textWeight = QFont::Normal,
                QWidget* parent = nullptr);

  // Replaces the symbol and the texts; an empty `detail` hides the second text.
  void setContent(const QString& symbol, const QString& text, const QString& detail = {});
  // A button with this text at the end of the line (shown once set).
  QPushButton* setButton(const QString& text, Theme::DynamicColor color);

  QString symbol() const { return symbol_; }
  QString text() const;
  QString detail() const;
  QPushButton* button() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Theme::DynamicColor tint_;
  Theme::DynamicColor fill_;
  QString symbol_;
  SymbolView* icon_ = nullptr;
  QLabel* text_ = nullptr;
  QLabel* detail_ = nullptr;
  QPushButton* button_ = nullptr;
};
