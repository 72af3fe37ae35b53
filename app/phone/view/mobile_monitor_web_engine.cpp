#include "phone/view/mobile_monitor_web_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <unistd.h>

#include "kit/debug_log.h"
#include "phone/view/mobile_monitor_content.h"
#include "phone/view/mobile_monitor_engine_entry.h"

// Exported by Qt's GUI library (the engine's own modules set the context through it); no public
// header declares it.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace MobileMonitorWebEngine {
namespace {

// The engine's library, beside the executables' folder; none in a build without the engine.
QString engineLibraryPath() {
#ifdef AMBREL_MONITOR_ENGINE_LIBRARY
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(AMBREL_MONITOR_ENGINE_LIBRARY));
#else
  return {};
#endif
}

// Chromium refuses to start its sandbox as root: there the engine runs without it. Chromium reads
// the flags when the engine starts, at the first view.
void allowRootWithoutSandbox() {
  if (geteuid() != 0) return;
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.contains("--no-sandbox")) return;
  flags.append(flags.isEmpty() ? "--no-sandbox" : " --no-sandbox");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
  DebugLog::event(QStringLiteral("mobile_monitor_engine_unsandboxed"), {{QStringLiteral("reason"), QStringLiteral("root")}});
}

// The engine's views share their textures through Qt's global share context. Asked for before the
// application object exists (Qt::AA_ShareOpenGLContexts), Qt makes that context at start and so
// loads the OpenGL driver in every run; the app has no OpenGL context of its own, so it is made
// here instead, before the engine's first view makes one that shares with it. As the engine's own
// set-up does, the context is set even where it cannot be created (the offscreen platform): the
// engine then draws without OpenGL, and it reads the context's format either way.
void shareOpenGLContexts() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext(QCoreApplication::instance());
  context->create();
  qt_gl_set_global_share_context(context);
}

// Opens the library once; none when it is missing or does not open. The library stays loaded for
// the rest of the run: the views it made may live until the end.
MobileMonitorEngineEntry::Make openEngine() {
  const QString path = engineLibraryPath();
  if (path.isEmpty()) return nullptr;
  allowRootWithoutSandbox();
  shareOpenGLContexts();
  QLibrary library(path);
  const auto make = reinterpret_cast<MobileMonitorEngineEntry::Make>(library.resolve(MobileMonitorEngineEntry::kSymbol));
  if (!make) {
    DebugLog::event(QStringLiteral("mobile_monitor_engine_failed"), {{QStringLiteral("error"), library.errorString()}});
    return nullptr;
  }
  DebugLog::event(QStringLiteral("mobile_monitor_engine_loaded"), {{QStringLiteral("library"), path}});
  return make;
}

}  // namespace

bool available() {
  const QString path = engineLibraryPath();
  return !path.isEmpty() && QFileInfo(path).isFile();
}

std::unique_ptr<MobileMonitorContent> make(std::function<void(const QUrl&)> openElsewhere) {
  static const MobileMonitorEngineEntry::Make engine = openEngine();
  if (!engine) return nullptr;
  return std::unique_ptr<MobileMonitorContent>(engine(std::move(openElsewhere)));
}

}  // namespace MobileMonitorWebEngine
