#include "shell/app_delegate.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include "shell/ambrel_app.h"
#include "kit/process/child_process_ledger.h"
#include "kit/debug_log.h"
#include "kit/process/file_descriptor_limit.h"
#include "kit/sprites/sprite_library.h"
#include "kit/test_host.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

AppDelegate::Outcome AppDelegate::applicationWillFinishLaunching(SingleInstance::Message message) {
  if (TestHost::isRunning()) return Outcome::proceed;
  FileDescriptorLimit::aplicar();
  instance_ = std::make_unique<SingleInstance>();
  if (!instance_->acquire(message)) {
    DebugLog::event(QStringLiteral("already_running"));
    return Outcome::alreadyRunning;
  }
  // The tray keeps its own place on this desktop: there is no stored position to seed.
  const auto sweep = ChildProcessLedger::varrerOrfaos();
  if (sweep.encerrados > 0)
    DebugLog::event(QStringLiteral("launch_orphans_ended"), {{QStringLiteral("quantas"), QString::number(sweep.encerrados)}});
  // The radial menu's mascot is decoded before the menu first opens.
  SpriteLibrary::shared().preload({SpriteAnimationID::idle}, 192.0);
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(AmbrelApp::menuBarIcon())));
  return Outcome::proceed;
}
