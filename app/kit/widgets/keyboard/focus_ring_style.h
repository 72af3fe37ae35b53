// The application's style over the platform's own: it draws the focus a keyboard brought to a
// control (the style's focus frame: flat and plain buttons, tool buttons, links in a text) as the
// kit's focus ring, the 2-px accent line of FocusRing, instead of the base style's faint dotted
// frame, so that every Tab stop the style draws shows where the focus is, in either scheme.
// Everything else is the base style's. Installed once for the process by the shell. Main thread.
#pragma once

#include <QProxyStyle>

class FocusRingStyle : public QProxyStyle {
  Q_OBJECT
 public:
  // Over the platform's default style.
  FocusRingStyle();

  // Makes it the application's style (a second call does nothing).
  static void install();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  // A flat push button, whose focus the base style may leave undrawn with its frame, gets the
  // ring round its whole face.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};
