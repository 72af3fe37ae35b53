#include "kit/sprites/sprite_library.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <cmath>

#include "kit/debug_log.h"
#include "kit/sprites/sprite_sheet_metadata.h"

SpriteLibrary& SpriteLibrary::shared() {
  static SpriteLibrary* instance = new SpriteLibrary(QStringLiteral(":/sprites"));
  return *instance;
}

SpriteLibrary::SpriteLibrary(const QString& root, QObject* parent) : QObject(parent), root_(root) {}

QString SpriteLibrary::cacheKey(SpriteAnimationID id, std::optional<double> maxFrameHeight) {
  const QString base = SpriteAnimationIDs::baseName(id);
  if (!maxFrameHeight) return base + QStringLiteral("@native");
  return base + u'@' + QString::number(static_cast<qint64>(std::trunc(*maxFrameHeight)));
}

void SpriteLibrary::load(SpriteAnimationID id, std::optional<double> maxFrameHeight, QObject* context,
                         Completion done) {
  const QString key = cacheKey(id, maxFrameHeight);
  if (const auto cached = cache_.constFind(key); cached != cache_.constEnd()) {
    if (done) done(*cached);
    return;
  }
  const bool running = inFlight_.contains(key);
  inFlight_[key].push_back({QPointer<QObject>(context), std::move(done)});
  if (running) return;

  Q_EMIT decodeStarted(key);
  QPointer<SpriteLibrary> library(this);
  const QString root = root_;
  QThreadPool::globalInstance()->start([library, root, id, maxFrameHeight, key] {
    auto result = decode(root, id, maxFrameHeight);
    Asset asset;
    if (auto* decoded = std::get_if<SpriteSheetAsset>(&result)) {
      asset = std::make_shared<const SpriteSheetAsset>(std::move(*decoded));
    } else {
      DebugLog::event(QStringLiteral("sprite_decode_failed"),
                      {{QStringLiteral("id"), SpriteAnimationIDs::baseName(id)},
                       {QStringLiteral("erro"), std::get<QString>(result)}});
    }
    // Back to the main thread; the library may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [library, key, asset] {
          if (library) library->finish(key, asset);
        },
        Qt::QueuedConnection);
  });
}

void SpriteLibrary::preload(const std::vector<SpriteAnimationID>& ids, std::optional<double> maxFrameHeight) {
  for (SpriteAnimationID id : ids) load(id, maxFrameHeight, this, {});
}

void SpriteLibrary::finish(const QString& key, Asset asset) {
  std::vector<Waiter> waiters = inFlight_.take(key);
  if (asset) cache_.insert(key, asset);
  for (Waiter& w : waiters)
    if (w.context && w.done) w.done(asset);
}

std::variant<SpriteSheetAsset, QString> SpriteLibrary::decode(const QString& root, SpriteAnimationID id,
                                                              std::optional<double> maxFrameHeight) {
  const QString base = root + u'/' + SpriteAnimationIDs::baseName(id);
  QFile json(base + QStringLiteral(".json"));
  if (!QFile::exists(json.fileName()) || !QFile::exists(base + QStringLiteral(".png")))
    return QStringLiteral("arquivos não encontrados no bundle (.json/.png)");
  if (!json.open(QIODevice::ReadOnly)) return QStringLiteral("JSON inválido: ") + json.errorString();
  const auto decoded = SpriteSheetMetadata::decode(json.readAll());
  if (const auto* error = std::get_if<QString>(&decoded)) return QStringLiteral("JSON inválido: ") + *error;
  const SpriteSheetMetadata m = std::get<SpriteSheetMetadata>(decoded);
  if (!m.isCoherent())
    return QStringLiteral("metadados incoerentes (%1 frames %2×%3)").arg(m.frames).arg(m.columns).arg(m.rows);

  QImageReader reader(base + QStringLiteral(".png"), "png");
  const QImage sheet = reader.read();
  if (sheet.isNull()) return QStringLiteral("PNG não decodificou");
  if (sheet.width() < static_cast<qint64>(m.columns) * m.frameWidth ||
      sheet.height() < static_cast<qint64>(m.rows) * m.frameHeight)
    return QStringLiteral("PNG %1×%2 menor que a grade declarada").arg(sheet.width()).arg(sheet.height());

  // Frames are reduced to the largest size a caller shows, never enlarged.
  const double scale = maxFrameHeight ? std::min(*maxFrameHeight / m.frameHeight, 1.0) : 1.0;
  const QSize output(std::max(1, static_cast<int>(std::lround(scale * m.frameWidth))),
                     std::max(1, static_cast<int>(std::lround(scale * m.frameHeight))));
  SpriteSheetAsset asset;
  asset.id = id;
  asset.fps = m.fps;
  asset.loops = m.loop;
  asset.aspectRatio = static_cast<double>(m.frameWidth) / m.frameHeight;
  asset.frames.reserve(static_cast<size_t>(m.frames));
  for (int i = 0; i < m.frames; ++i) {
    const QRect cellRect((i % m.columns) * m.frameWidth, (i / m.columns) * m.frameHeight, m.frameWidth, m.frameHeight);
    const QImage cell = sheet.copy(cellRect);
    if (cell.isNull()) return QStringLiteral("recorte falhou no frame %1").arg(i);
    // Premultiplied 32-bit pixels, stored blue, green, red, alpha on this little-endian machine.
    QImage frame(output, QImage::Format_ARGB32_Premultiplied);
    if (frame.isNull()) return QStringLiteral("contexto de bitmap falhou no frame %1").arg(i);
    frame.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&frame)) return QStringLiteral("rasterização falhou no frame %1").arg(i);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint(0, 0), output), cell);
    painter.end();
    asset.frames.push_back(std::move(frame));
  }
  return asset;
}
