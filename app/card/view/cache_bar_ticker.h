// The one 2-second clock of every shown armed cache bar and open explainer. It runs only while
// one of its subscribers is visible; the clock it reads can be replaced (tests).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class CacheBarTicker : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIntervalMs = 2000;
  static CacheBarTicker& shared();

  QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
  std::function<QDateTime()> clock;

  void subscribe(QWidget* widget);
  void unsubscribe(QWidget* widget);
  bool running() const { return timer_.isActive(); }

 Q_SIGNALS:
  void ticked();

 private:
  CacheBarTicker();
  void tick();

  QList<QPointer<QWidget>> widgets_;
  QTimer timer_;
};
