// The application: the composition root, built once and kept for the life of the process, and
// its one scene, the tray extra with the menu. Start-up preparation is AppDelegate's.
#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <memory>

class AppContainer;
class MenuBarExtra;

class AmbrelApp : public QObject {
  Q_OBJECT
 public:
  explicit AmbrelApp(QObject* parent = nullptr);
  ~AmbrelApp() override;

  AppContainer& container() const { return *container_; }
  MenuBarExtra& menuBarExtra() const { return *menuBarExtra_; }

  // Another launch asked this copy to come forward; "show" also opens the menu.
  void activate(bool showMenu);

  // The tray icon: the "MenuBarIcon" image at a height of 24, its width kept in proportion.
  static QImage menuBarIcon();
  // 24 high; the width is the source's aspect ratio times 24, halves rounded away from zero
  // (24 when the source has no height).
  static QSize menuBarIconSize(const QSizeF& source);

 private:
  std::unique_ptr<AppContainer> container_;
  std::unique_ptr<MenuBarExtra> menuBarExtra_;
};
