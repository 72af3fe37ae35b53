#include "kit/url_opener.h"

#include <QDesktopServices>

namespace UrlOpener {

namespace {

std::function<void(const QUrl&)>& currentOpener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}

}  // namespace

void open(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return;
  if (const auto& opener = currentOpener()) opener(url);
  else QDesktopServices::openUrl(url);
}

void setOpener(std::function<void(const QUrl&)> opener) { currentOpener() = std::move(opener); }

}  // namespace UrlOpener
