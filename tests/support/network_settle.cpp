#include "support/network_settle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "kit/network/network_access.h"
#include "support/test_env.h"

namespace networktest {

bool settleReplies() {
  const bool settled = testenv::waitUntil([] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return QCoreApplication::instance()->findChildren<QNetworkReply*>().isEmpty();
  });
  NetworkAccess::manager().clearConnectionCache();
  return settled;
}

}  // namespace networktest
