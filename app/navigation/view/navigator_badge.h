// A capsule badge of a navigator row: an optional symbol and a text at 8 points in `ink` on a
// `fill` capsule, always at its ideal size. Where its row has no room for the whole text, the row
// switches it to its short form (the symbol with the short text); a badge is never cut. The text
// is plain text.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "kit/theme.h"

class QPainter;
struct NavigatorBadgeLook;

class NavigatorBadge : public QWidget {
  Q_OBJECT
 public:
  NavigatorBadge(QString text, Theme::DynamicColor fill, Theme::DynamicColor ink, std::optional<QString> icon,
                 QWidget* parent = nullptr);
  explicit NavigatorBadge(const NavigatorBadgeLook& look, QWidget* parent = nullptr);

  // The capsule's ideal size, and the capsule drawn into `bounds`, for rows that paint their
  // badge themselves.
  static QSize idealSize(const QString& text, bool hasIcon);
  static void paint(QPainter& painter, const QRectF& bounds, const QString& text, const QColor& fill,
                    const QColor& ink, const std::optional<QString>& icon);

  void setText(const QString& text);
  // The whole text, whatever is shown.
  const QString& text() const { return text_; }
  // The text painted now: the whole text, or the short one while compact.
  QString shownText() const;
  bool hasShortForm() const { return shortText_.has_value(); }
  // Shows the short form (only a badge that has one); the ideal size follows.
  void setCompact(bool compact);
  bool compact() const { return compact_; }
  // The widths of the whole and of the short form.
  int wholeWidth() const;
  int shortWidth() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  Theme::DynamicColor fill_;
  Theme::DynamicColor ink_;
  std::optional<QString> icon_;
  std::optional<QString> shortText_;
  bool compact_ = false;
};
