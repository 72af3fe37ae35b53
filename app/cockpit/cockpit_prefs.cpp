#include "cockpit/cockpit_prefs.h"

#include <cmath>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "kit/toaster.h"
#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/test_host.h"

namespace {

const QChar kShellSeparator(0x0001);

std::optional<QString>& overridePath() {
  static std::optional<QString> path;
  return path;
}

// An optional key: absent or null gives an empty value; another type fails the slot.
template <typename T, typename Read>
bool optionalKey(const QJsonObject& object, const char* key, std::optional<T>* out, Read read) {
  const QJsonValue value = object.value(QLatin1String(key));
  if (value.isUndefined() || value.isNull()) return true;
  auto decoded = read(value);
  if (!decoded) return false;
  *out = std::move(*decoded);
  return true;
}

std::optional<QString> readString(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return value.toString();
}

std::optional<QStringList> readStrings(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QStringList list;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    list << item.toString();
  }
  return list;
}

std::optional<bool> readBool(const QJsonValue& value) {
  if (!value.isBool()) return std::nullopt;
  return value.toBool();
}

std::optional<QJsonObject> readObject(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  return value.toObject();
}

template <typename T>
void putOptional(QJsonObject& object, const char* key, const std::optional<T>& value) {
  if (value) object.insert(QLatin1String(key), QJsonValue(*value));
}

std::optional<QRectF> readRect(const QJsonValue& value) {
  const QJsonArray numbers = value.toArray();
  if (!value.isArray() || numbers.size() != 4) return std::nullopt;
  for (const QJsonValue& number : numbers)
    if (!number.isDouble()) return std::nullopt;
  return QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(), numbers[3].toDouble());
}

QJsonArray rectArray(const QRectF& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QString folderOfKey(const QString& key) { return key.section(kShellSeparator, 0, 0); }

template <typename T, typename Signal>
void assign(CockpitPrefs* prefs, T& field, const T& value, Signal signal) {
  if (field == value) return;
  field = value;
  Q_EMIT(prefs->*signal)();
}

}  // namespace

QJsonObject CockpitPrefs::Slot::toJson() const {
  QJsonObject object{{QStringLiteral("cwd"), cwd}, {QStringLiteral("name"), name}};
  putOptional(object, "resume", resume);
  if (vaultIds) object.insert(QStringLiteral("vaultIds"), QJsonArray::fromStringList(*vaultIds));
  if (modelChoice) {
    object.insert(QStringLiteral("modelChoice"), *modelChoice);
    putOptional(object, "modelChoiceBaseURL", modelChoiceBaseURL);
  }
  putOptional(object, "program", program);
  if (ambrel) object.insert(QStringLiteral("ambrel"), *ambrel);
  putOptional(object, "noteId", noteId);
  putOptional(object, "localId", localId);
  putOptional(object, "parentLocalId", parentLocalId);
  if (forkFromResume.value_or(false)) object.insert(QStringLiteral("forkFromResume"), true);
  putOptional(object, "forkParent", forkParent);
  if (forkParent) putOptional(object, "forkPoint", forkPoint);
  if (startedAt) object.insert(QStringLiteral("startedAt"), double(*startedAt));
  return object;
}

std::optional<CockpitPrefs::Slot> CockpitPrefs::Slot::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const QJsonValue cwd = object.value(QLatin1String("cwd"));
  const QJsonValue name = object.value(QLatin1String("name"));
  if (!cwd.isString() || !name.isString()) return std::nullopt;
  Slot slot;
  slot.cwd = cwd.toString();
  slot.name = name.toString();
  const bool ok = optionalKey(object, "resume", &slot.resume, readString) &&
                  optionalKey(object, "vaultIds", &slot.vaultIds, readStrings) &&
                  optionalKey(object, "modelChoice", &slot.modelChoice, readString) &&
                  optionalKey(object, "modelChoiceBaseURL", &slot.modelChoiceBaseURL, readString) &&
                  optionalKey(object, "program", &slot.program, readString) &&
                  optionalKey(object, "ambrel", &slot.ambrel, readObject) &&
                  optionalKey(object, "noteId", &slot.noteId, readString) &&
                  optionalKey(object, "localId", &slot.localId, readString) &&
                  optionalKey(object, "parentLocalId", &slot.parentLocalId, readString) &&
                  optionalKey(object, "forkFromResume", &slot.forkFromResume, readBool);
  if (!ok) return std::nullopt;
  if (const QJsonValue parent = object.value(QLatin1String("forkParent")); parent.isString() && !parent.toString().isEmpty())
    slot.forkParent = parent.toString();
  if (const QJsonValue point = object.value(QLatin1String("forkPoint")); slot.forkParent && point.isString() && !point.toString().isEmpty())
    slot.forkPoint = point.toString();
  const QJsonValue startedAt = object.value(QLatin1String("startedAt"));
  if (startedAt.isDouble() && std::isfinite(startedAt.toDouble()) && startedAt.toDouble() >= 1 &&
      startedAt.toDouble() < 9.0e15)
    slot.startedAt = qint64(startedAt.toDouble());
  return slot;
}

CockpitPrefs::CockpitPrefs(QObject* parent) : QObject(parent) { load(); }

std::optional<QString> CockpitPrefs::fileOverride() { return overridePath(); }
void CockpitPrefs::setFileOverride(const std::optional<QString>& path) { overridePath() = path; }

QString CockpitPrefs::file() {
  if (overridePath()) return *overridePath();
  if (TestHost::isRunning()) return TestHost::scratchFile(QStringLiteral("cockpit.json"));
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("cockpit.json"));
}

QString CockpitPrefs::folderKey(const QString& folder, Program program) {
  return program == Program::shell ? folder + kShellSeparator + QStringLiteral("shell") : folder;
}

QString CockpitPrefs::unreadableText(const QString& asidePath) {
  return localizedFormat(QStringLiteral("Cockpit Layout Unreadable"), {QFileInfo(asidePath).fileName()});
}

void CockpitPrefs::load() {
  const QString path = file();
  const BoundedFile::StoreRead stored = BoundedFile::readStore(path, BoundedFile::kStoreFileLimit);
  if (stored.state == BoundedFile::StoreRead::State::absent) return;
  if (stored.state == BoundedFile::StoreRead::State::unreadable) {
    quarantine(path, 0, false);
    return;
  }
  const QByteArray& bytes = stored.bytes;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    quarantine(path, bytes.size(), true);
    return;
  }
  apply(document.object());
}

void CockpitPrefs::apply(const QJsonObject& object) {
  QList<Slot> decoded;
  int dropped = 0;
  for (const QJsonValue& item : object.value(QLatin1String("slots")).toArray()) {
    if (auto slot = Slot::fromJson(item))
      decoded.append(std::move(*slot));
    else
      ++dropped;
  }
  if (dropped > 0)
    DebugLog::event(QStringLiteral("cockpit_slots_dropped"),
                    {{QStringLiteral("descartados"), QString::number(dropped)},
                     {QStringLiteral("restantes"), QString::number(decoded.size())}});
  for (const Slot& slot : decoded)
    if (isFolder(slot.cwd)) slots_.append(slot);

  const QJsonObject vaults = object.value(QLatin1String("vaultMemory")).toObject();
  for (auto it = vaults.begin(); it != vaults.end(); ++it) {
    const auto ids = readStrings(it.value());
    if (ids && isFolder(folderOfKey(it.key()))) vaultMemory_.insert(it.key(), *ids);
  }
  const QJsonObject notes = object.value(QLatin1String("noteMemory")).toObject();
  for (auto it = notes.begin(); it != notes.end(); ++it)
    if (it.value().isString() && isFolder(folderOfKey(it.key()))) noteMemory_.insert(it.key(), it.value().toString());

  layout_ = CockpitGrid::layoutFromRaw(object.value(QLatin1String("layout")).toString()).value_or(CockpitLayout::two);
  const QJsonValue density = object.value(QLatin1String("density"));
  const double rawDensity = density.toDouble(-1);
  if (density.isDouble() && rawDensity == static_cast<double>(static_cast<qint64>(rawDensity)))
    density_ = CockpitGrid::densityFromRaw(static_cast<qint64>(rawDensity)).value_or(CockpitDensity::four);
  fleetMonitorVisible_ = object.value(QLatin1String("fleetMonitorVisible")).toBool(false);
  fleetMonitorOrientation_ = MonitorOrientations::read(object.value(QLatin1String("fleetMonitorOrientation")));
  fleetMonitorFrame_ = readRect(object.value(QLatin1String("fleetMonitorFrame")));
  fleetMonitorScreen_ = readRect(object.value(QLatin1String("fleetMonitorScreen")));
  fleetMonitorRace_ = object.value(QLatin1String("fleetMonitorRace")).toBool(false);
  fleetMonitorPinned_ = object.value(QLatin1String("fleetMonitorPinned")).toBool(false);
}

void CockpitPrefs::quarantine(const QString& path, qsizetype bytes, bool regularFile) {
  loadFailed_ = true;
  Q_EMIT loadFailedChanged();
  // A FIFO, link or device cannot be copied without blocking or following it: it is renamed.
  const QString aside = regularFile ? CorruptStore::copyAside(path) : CorruptStore::moveAside(path);
  damagedCopyKept_ = !aside.isEmpty();
  DebugLog::event(QStringLiteral("cockpit_unreadable"),
                  {{QStringLiteral("copia"), QFileInfo(aside).fileName()}, {QStringLiteral("bytes"), QString::number(bytes)}});
  // Told after the object exists, once per run however many instances find the file bad.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [path, aside] {
        if (CorruptStore::markTold(path)) Toaster::shared().show(unreadableText(aside), Toaster::Style::error);
      },
      Qt::QueuedConnection);
}

QJsonObject CockpitPrefs::toJson() const {
  QJsonArray slotArray;
  for (const Slot& slot : slots_) slotArray.append(slot.toJson());
  QJsonObject object{
      {QStringLiteral("slots"), slotArray},
      {QStringLiteral("layout"), CockpitGrid::rawValue(layout_)},
      {QStringLiteral("density"), CockpitGrid::rawValue(density_)},
      {QStringLiteral("fleetMonitorVisible"), fleetMonitorVisible_},
      {QStringLiteral("fleetMonitorOrientation"), MonitorOrientations::kRaw.rawString(fleetMonitorOrientation_)},
      {QStringLiteral("fleetMonitorRace"), fleetMonitorRace_},
      {QStringLiteral("fleetMonitorPinned"), fleetMonitorPinned_},
  };
  if (!vaultMemory_.isEmpty()) {
    QJsonObject vaults;
    for (auto it = vaultMemory_.begin(); it != vaultMemory_.end(); ++it)
      vaults.insert(it.key(), QJsonArray::fromStringList(it.value()));
    object.insert(QStringLiteral("vaultMemory"), vaults);
  }
  if (!noteMemory_.isEmpty()) {
    QJsonObject notes;
    for (auto it = noteMemory_.begin(); it != noteMemory_.end(); ++it) notes.insert(it.key(), it.value());
    object.insert(QStringLiteral("noteMemory"), notes);
  }
  if (fleetMonitorFrame_) object.insert(QStringLiteral("fleetMonitorFrame"), rectArray(*fleetMonitorFrame_));
  if (fleetMonitorScreen_) object.insert(QStringLiteral("fleetMonitorScreen"), rectArray(*fleetMonitorScreen_));
  return object;
}

void CockpitPrefs::persist() {
  // Without its copy the damaged file is all that is left of the user's cards: keep it.
  if (loadFailed_ && !damagedCopyKept_) return;
  AtomicFileWriter::write(file(), QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

void CockpitPrefs::save(const QList<Slot>& slots, CockpitLayout layout, CockpitDensity density) {
  setSlots(slots);
  setLayout(layout);
  setDensity(density);
  persist();
}

void CockpitPrefs::setSlots(const QList<Slot>& slots) { assign(this, slots_, slots, &CockpitPrefs::slotsChanged); }
void CockpitPrefs::setLayout(CockpitLayout layout) { assign(this, layout_, layout, &CockpitPrefs::layoutChanged); }
void CockpitPrefs::setDensity(CockpitDensity density) {
  assign(this, density_, density, &CockpitPrefs::densityChanged);
}
void CockpitPrefs::setFleetMonitorVisible(bool visible) {
  assign(this, fleetMonitorVisible_, visible, &CockpitPrefs::fleetMonitorVisibleChanged);
}
void CockpitPrefs::setFleetMonitorOrientation(MonitorOrientation orientation) {
  assign(this, fleetMonitorOrientation_, orientation, &CockpitPrefs::fleetMonitorOrientationChanged);
}
void CockpitPrefs::setFleetMonitorFrame(const std::optional<QRectF>& frame) {
  assign(this, fleetMonitorFrame_, frame, &CockpitPrefs::fleetMonitorFrameChanged);
}
void CockpitPrefs::setFleetMonitorScreen(const std::optional<QRectF>& screen) {
  assign(this, fleetMonitorScreen_, screen, &CockpitPrefs::fleetMonitorScreenChanged);
}
void CockpitPrefs::setFleetMonitorRace(bool race) {
  assign(this, fleetMonitorRace_, race, &CockpitPrefs::fleetMonitorRaceChanged);
}
void CockpitPrefs::setFleetMonitorPinned(bool pinned) {
  assign(this, fleetMonitorPinned_, pinned, &CockpitPrefs::fleetMonitorPinnedChanged);
}

void CockpitPrefs::rememberVaults(const QStringList& ids, const QString& folder, Program program) {
  const QString key = folderKey(folder, program);
  if (ids.isEmpty())
    vaultMemory_.remove(key);
  else
    vaultMemory_.insert(key, ids);
  Q_EMIT vaultMemoryChanged();
  persist();
}

QStringList CockpitPrefs::vaults(const QString& folder, Program program) const {
  return vaultMemory_.value(folderKey(folder, program));
}

void CockpitPrefs::rememberNote(const std::optional<QString>& noteId, const QString& folder, Program program) {
  const QString key = folderKey(folder, program);
  if (noteId)
    noteMemory_.insert(key, *noteId);
  else
    noteMemory_.remove(key);
  Q_EMIT noteMemoryChanged();
  persist();
}

std::optional<QString> CockpitPrefs::note(const QString& folder, Program program) const {
  const auto it = noteMemory_.constFind(folderKey(folder, program));
  if (it == noteMemory_.constEnd()) return std::nullopt;
  return *it;
}
