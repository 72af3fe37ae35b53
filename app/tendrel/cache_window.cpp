#include "tendrel/cache_window.h"

CacheWindow CacheWindow::empty(const QDateTime& now, double ttl) {
  CacheWindow window;
  window.armedAt = now;
  window.ttl = ttl;
  return window;
}
