#include "kit/widgets/default_window_title.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

DefaultWindowTitle::DefaultWindowTitle(QObject* parent, QString title) : QObject(parent), title_(std::move(title)) {}

DefaultWindowTitle* DefaultWindowTitle::install(QObject* parent, const QString& title) {
  auto* filter = new DefaultWindowTitle(parent, title);
  QCoreApplication::instance()->installEventFilter(filter);
  return filter;
}

bool DefaultWindowTitle::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow() || !widget->windowTitle().isEmpty()) return false;
  const Qt::WindowType type = widget->windowType();
  if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
  widget->setWindowTitle(title_);
  return false;
}
