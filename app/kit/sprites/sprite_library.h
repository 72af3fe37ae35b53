// Finds, checks, cuts and downsamples sprite sheets into ready-to-draw frames on a worker
// thread, caches each result per sheet and size for the life of the process, and lets
// simultaneous requests for the same sheet and size share one decode. Main thread.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kit/sprites/sprite_sheet_asset.h"

class SpriteLibrary : public QObject {
  Q_OBJECT
 public:
  using Asset = std::shared_ptr<const SpriteSheetAsset>;
  using Completion = std::function<void(Asset)>;

  // Over the app's embedded sheets (":/sprites").
  static SpriteLibrary& shared();
  // Over the sheets in `root` (a folder or a resource prefix).
  explicit SpriteLibrary(const QString& root, QObject* parent = nullptr);

  // Calls `done` on the main thread with the asset, or null when the sheet could not be
  // decoded. A cached asset is handed over at once; a failed load is not remembered. `context`
  // going away first cancels the call.
  void load(SpriteAnimationID id, std::optional<double> maxFrameHeight, QObject* context, Completion done);
  // Starts loads whose results are only cached (start-up uses the radial menu's 192).
  void preload(const std::vector<SpriteAnimationID>& ids, std::optional<double> maxFrameHeight);

  // The base name, then "@native" or the maximum truncated to a whole number.
  static QString cacheKey(SpriteAnimationID id, std::optional<double> maxFrameHeight);
  // The decode itself (any thread): the asset or the failure text.
  static std::variant<SpriteSheetAsset, QString> decode(const QString& root, SpriteAnimationID id,
                                                        std::optional<double> maxFrameHeight);

 Q_SIGNALS:
  // A decode began for this key (diagnostics: shows that requests share one decode).
  void decodeStarted(const QString& key);

 private:
  struct Waiter {
    QPointer<QObject> context;
    Completion done;
  };
  void finish(const QString& key, Asset asset);

  QString root_;
  QHash<QString, Asset> cache_;
  QHash<QString, std::vector<Waiter>> inFlight_;
};
