// Gives every window shown without a title of its own the application's display name. Without
// one, the desktop shows the application's technical name ("ambrel") in the title bars of sheets
// and dialogs. Popups and tooltips are left alone; a title set later replaces it. Main thread.
#pragma once

#include <QObject>
#include <QString>

class DefaultWindowTitle : public QObject {
  Q_OBJECT
 public:
  // Watches the windows of the whole application; it goes with `parent` (the application).
  static DefaultWindowTitle* install(QObject* parent, const QString& title);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  DefaultWindowTitle(QObject* parent, QString title);

  QString title_;
};
