// A capsule badge of a navigator row: an optional symbol and a text at 8 points in `ink` on a
// `fill` capsule, always at its ideal size. The text is plain text.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "kit/theme.h"

class QPainter;

class NavigatorBadge : public QWidget {
  Q_OBJECT
 public:
  NavigatorBadge(QString text, Theme::DynamicColor fill, Theme::DynamicColor ink, std::optional<QString> icon,
                 QWidget* parent = nullptr);

  // The capsule's ideal size, and the capsule drawn into `bounds`, for rows that paint their
  // badge themselves.
  static QSize idealSize(const QString& text, bool hasIcon);
  static void paint(QPainter& painter, const QRectF& bounds, const QString& text, const QColor& fill,
                    const QColor& ink, const std::optional<QString>& icon);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  Theme::DynamicColor fill_;
  Theme::DynamicColor ink_;
  std::optional<QString> icon_;
};
