// Watches the tray icon's docked window (an XEmbed tray; a status-notifier item has none). Every
// change of the geometry the tray reports for the icon, or of its window's visibility, is logged
// as `tray_icon_geometry`. When the tray host shrinks an icon it had given a usable place to
// under half the size the icon asks for (a host does so with a docked window that was hidden
// and shown again, and does not give the place back), the icon is docked anew, as a fresh
// window the host sizes from its size hints; a fresh window that the host never gives a usable
// place to is left as it is, so a host that always shrinks icons is not asked over and over.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QSystemTrayIcon;
class QWidget;

class TrayIconWatch : public QObject {
  Q_OBJECT
 public:
  // `tray` has been shown; the watch follows its docked window from now on.
  explicit TrayIconWatch(QSystemTrayIcon* tray, QObject* parent = nullptr);

  // Whether a host's `granted` size for an icon asking for `asked` is too small to click.
  static bool collapsed(const QSize& granted, const QSize& asked);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void attach();
  void granted();
  void logGeometry();
  void dockAgain();

  QPointer<QSystemTrayIcon> tray_;
  QPointer<QWidget> window_;
  QRect loggedRect_;
  bool loggedVisible_ = false;
  bool logged_ = false;
  // The host gave the current window a usable place at least once.
  bool hadUsablePlace_ = false;
  bool dockingAgain_ = false;
};
