// navigator-gallery: the navigator's building blocks in one window. Hover rows and buttons, rest
// for the bubbles, drag grips onto the drop target or between rows, drag the pane's handle.
#include <QApplication>
#include <QTimer>

#include "gallery_window.h"
#include "shell/app_hooks.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  GalleryWindow window;
  window.show();
  QTimer::singleShot(500, &window, [&window] { window.reportLayout(); });
  return app.exec();
}
