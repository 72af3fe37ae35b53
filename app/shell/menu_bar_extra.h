// The app's place in the desktop's tray: a tray icon whose image carries the waiting badge, and a
// click on it opens the menu content as a frameless panel anchored to the icon. Where no tray
// host exists the same content lives in a small window instead, which `ambrel --show` (or a
// second launch) brings forward.
#pragma once

#include <QImage>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>

class AppContainer;
class MenuContentView;
class QSystemTrayIcon;
class QWidget;

class MenuBarExtra : public QObject {
  Q_OBJECT
 public:
  MenuBarExtra(AppContainer* container, QObject* parent = nullptr);
  ~MenuBarExtra() override;

  // The tray image: the icon with a 6 by 6 dot in the theme's cancel colour at its top-trailing
  // corner while `waitingCount` is 1 or more.
  static QImage labelImage(const QImage& icon, int waitingCount);
  // Where the panel goes: centred on the icon, below it when the icon is in the upper half of
  // the screen and above it otherwise, kept 8 inside the available area. Qt coordinates.
  static QPoint anchoredOrigin(const QRect& icon, const QSize& panel, const QRect& available);

  bool usesTray() const { return tray_ != nullptr; }
  // Opens the menu: the panel at the icon, or the fallback window.
  void showMenu();
  void toggleMenu();
  QWidget* panel() const { return panel_; }
  QWidget* fallbackWindow() const { return fallback_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void askLoginFirst();
  void updateIcon();
  void ensurePanel();
  void showFallbackWindow();

  QPointer<AppContainer> container_;
  QSystemTrayIcon* tray_ = nullptr;
  QPointer<QWidget> panel_;
  QPointer<QWidget> fallback_;
  MenuContentView* content_ = nullptr;
  // When the panel last closed. A click on the icon closes the open popup before the icon hears
  // it; that click must not open the menu again.
  QElapsedTimer sinceHidden_;
  bool askingLogin_ = false;  // the first-run login question is open; the menu waits for it
};
