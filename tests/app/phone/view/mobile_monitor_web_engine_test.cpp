#include "phone/view/mobile_monitor_web_engine.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QWidget>

#include "phone/view/mobile_monitor_content.h"
#include "support/loopback_http_server.h"
#include "support/proc_stat.h"
#include "support/test_env.h"

#ifdef AMBREL_SANITIZE
// Chromium inside the engine frees some objects with another size than it allocated them with.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
#endif

namespace {

using namespace std::chrono_literals;

// A page that tries what the panel must not let it do: keep data, open a window, leave its origin.
const QByteArray kPage = R"(<!doctype html><html><body><script>
localStorage.setItem('zb-token', 'kept-only-in-memory-7f3a');
document.cookie = 'zb=kept-only-in-memory-7f3a; max-age=86400';
window.open('/popup');
fetch('/opened').then(() => {
  setInterval(() => fetch('/tick'), 100);
  location.href = 'http://elsewhere.invalid/away';
});
</script></body></html>)";

int count(const LoopbackHttpServer& server, const QByteArray& path) {
  int n = 0;
  for (const LoopbackHttpServer::Request& request : server.requests())
    if (request.path == path) ++n;
  return n;
}

// Files under HOME whose name or bytes hold what the page stored.
QStringList pageDataOnDisk() {
  QStringList found;
  QDirIterator it(testenv::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    if (path.contains(QLatin1String("Local Storage")) || path.contains(QLatin1String("Cookies")) ||
        (file.open(QIODevice::ReadOnly) && file.readAll().contains("kept-only-in-memory-7f3a")))
      found << path;
  }
  return found;
}

TEST(MobileMonitorWebEngine, ThePageNamesItselfOpensNoWindowLeavesNothingOnDiskAndSendsOtherOriginsOut) {
  if (!MobileMonitorWebEngine::available()) GTEST_SKIP() << "this build has no monitor engine (-DAMBREL_WEBENGINE=OFF)";
  // The app library maps nothing of the engine until the first view is made.
  EXPECT_FALSE(proctest::hasMapped(0, "libQt6WebEngineCore"));
  LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
    LoopbackHttpServer::Response response;
    response.headers["Content-Type"] = "text/html";
    response.body = request.path == "/" ? kPage : QByteArray();
    return response;
  });
  QList<QUrl> elsewhere;
  std::unique_ptr<MobileMonitorContent> content =
      MobileMonitorWebEngine::make([&](const QUrl& url) { elsewhere.append(url); });
  ASSERT_TRUE(content);
  EXPECT_TRUE(proctest::hasMapped(0, "libQt6WebEngineCore"));
  std::unique_ptr<QWidget> view(content->widget());
  view->resize(400, 300);
  view->show();
  content->load(QUrl(server.baseUrl() + "/"));
  ASSERT_TRUE(testenv::waitUntil([&] { return !elsewhere.isEmpty() && count(server, "/tick") > 0; }, 60s))
      << server.requests().size() << " requests";
  EXPECT_EQ(elsewhere.first(), QUrl("http://elsewhere.invalid/away"));
  EXPECT_EQ(count(server, "/opened"), 1);
  EXPECT_EQ(count(server, "/popup"), 0);
  for (const LoopbackHttpServer::Request& request : server.requests())
    EXPECT_EQ(request.headers.value("user-agent"), "AmbrelMonitorEmbedded/1.0") << request.path.toStdString();

  // Hidden and frozen, the page's timer sends nothing; thawed, it runs again.
  content->setFrozen(true);
  view->hide();
  ASSERT_TRUE(testenv::waitUntil([&] {
    const int before = count(server, "/tick");
    testenv::waitUntil([] { return false; }, 1500ms);
    return count(server, "/tick") == before;
  }, 60s));
  content->setFrozen(false);
  view->show();
  const int frozenAt = count(server, "/tick");
  EXPECT_TRUE(testenv::waitUntil([&] { return count(server, "/tick") > frozenAt; }, 60s));

  // Loading the same address again keeps the page: no second "/".
  content->load(QUrl(server.baseUrl() + "/"));
  EXPECT_EQ(count(server, "/"), 1);
  view.reset();
  content.reset();
  EXPECT_EQ(pageDataOnDisk(), QStringList());
}

}  // namespace
