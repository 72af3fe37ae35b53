#include "vault/view/env_import_preview_model.h"

#include <utility>

#include "kit/background_call.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "vault/launch_altering_names.h"

namespace {

// Below this many lines the old parse is freed in place: a thread would cost more than it saves.
constexpr qsizetype kFreeOnAWorkerFrom = 2000;

}  // namespace

EnvImportPreviewModel::EnvImportPreviewModel(QObject* parent) : QAbstractListModel(parent) {}

// The lines and rows a new text replaces are freed on a worker when there are many: a 1 MiB text
// parses into some 30,000 lines of three strings each, and freeing them cost the keystroke that
// replaced them almost as much again as the parse.
void EnvImportPreviewModel::setLines(QList<EnvDotenvParser::Line> lines) {
  QList<EnvDotenvParser::Line> old = std::exchange(lines_, std::move(lines));
  EnvImportRows::Preview shown = rebuild();
  if (old.size() < kFreeOnAWorkerFrom) return;
  BackgroundCall::discard(std::make_pair(std::move(old), std::move(shown)));
}

void EnvImportPreviewModel::setExistentes(QSet<QString> keys) {
  existentes_ = std::move(keys);
  rebuild();
}

void EnvImportPreviewModel::setSubstituir(bool on) {
  substituir_ = on;
  if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {replaceRole});
}

void EnvImportPreviewModel::setTicked(int record, bool ticked) {
  const auto* entry = record >= 0 && record < lines_.size() ? std::get_if<EnvDotenvParser::Entry>(&lines_[record].outcome)
                                                            : nullptr;
  const bool startsUnticked = entry && LaunchAlteringNames::contains(entry->key);
  if (startsUnticked) {
    if (ticked) ticks_.marcadas.insert(record);
    else ticks_.marcadas.remove(record);
  } else {
    if (ticked) ticks_.desmarcadas.remove(record);
    else ticks_.desmarcadas.insert(record);
  }
  // Only that row and the count change: updated in place, since a click on the row asks for it.
  for (int row = 0; row < preview_.prontas.size(); ++row) {
    EnvImportRows::Ready& line = preview_.prontas[row];
    if (line.record != record || line.ticked == ticked) continue;
    line.ticked = ticked;
    preview_.chosen += ticked ? 1 : -1;
    Q_EMIT dataChanged(index(row), index(row), {Qt::CheckStateRole});
  }
}

EnvImportRows::Preview EnvImportPreviewModel::rebuild() {
  beginResetModel();
  EnvImportRows::Preview old = std::exchange(preview_, EnvImportRows::preview(lines_, ticks_, existentes_));
  endResetModel();
  return old;
}

int EnvImportPreviewModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(preview_.prontas.size() + preview_.recusadas.size());
}

QVariant EnvImportPreviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const int row = index.row();
  const bool ready = row < preview_.prontas.size();
  if (role == readyRole) return ready;
  if (role == replaceRole) return substituir_;
  if (ready) {
    const EnvImportRows::Ready& line = preview_.prontas[row];
    switch (role) {
      case Qt::CheckStateRole: return line.ticked ? Qt::Checked : Qt::Unchecked;
      case Qt::DisplayRole:
      case keyRole: return line.key;
      case recordRole: return line.record;
      case numberRole: return line.number;
      case expansionRole: return line.looksLikeExpansion;
      case conflictRole: return line.exists;
      case altersLaunchRole: return line.altersLaunch;
      case sendsElsewhereRole: return line.sendsElsewhere;
      case Qt::ToolTipRole:
        if (line.altersLaunch) return localized(QStringLiteral("Vault Import Launch Name Help"));
        if (line.sendsElsewhere) return localized(QStringLiteral("Vault Import Elsewhere Name Help"));
        return {};
      default: return {};
    }
  }
  const EnvImportRows::Refused& line = preview_.recusadas[row - preview_.prontas.size()];
  switch (role) {
    case Qt::DisplayRole: return line.raw;
    case recordRole: return line.record;
    case numberRole: return line.number;
    case reasonRole: return localized(EnvImportRows::motivo(line.reason));
    // The whole line and its reason, where the row has to elide the line.
    case Qt::ToolTipRole:
      return PlainTooltip::of(line.raw + QStringLiteral("\n") + localized(EnvImportRows::motivo(line.reason)));
    default: return {};
  }
}

Qt::ItemFlags EnvImportPreviewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const bool ready = index.row() < preview_.prontas.size();
  return Qt::ItemIsEnabled | (ready ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

bool EnvImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= preview_.prontas.size()) return false;
  setTicked(preview_.prontas[index.row()].record, value.toInt() == Qt::Checked);
  return true;
}
