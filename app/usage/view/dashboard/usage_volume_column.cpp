#include "usage/view/dashboard/usage_volume_column.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/fitting_label.h"
#include "kit/widgets/plain_label.h"
#include "usage/dashboard/usage_volume_tiles.h"
#include "usage/usage_history_store.h"
#include "kit/widgets/rounded_fill.h"

namespace {

constexpr double kTileValueMinimumScale = 0.7;

}  // namespace

UsageVolumeColumn::UsageVolumeColumn(UsageHistoryStore& history, QWidget* parent)
    : QWidget(parent), history_(history) {
  setObjectName(QStringLiteral("volumeColumn"));
  setFixedWidth(kWidth);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(10);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  const QList<UsageVolumeTile> tiles = UsageVolumeTiles::of(history_.aggregates());
  for (int i = 0; i < tiles.size(); ++i) grid->addWidget(tile(tiles[i].labelKey, this), i / 2, i % 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  stack->addLayout(grid);
  warning_ = PlainLabel::create(this, DisplayFonts::system(10.5, QFont::Normal));
  warning_->setObjectName(QStringLiteral("unpricedWarning"));
  warning_->setWordWrap(true);
  QColor cancel = Theme::Colors::cancel();
  cancel.setAlphaF(0.9f);
  PlainLabel::setTextColor(warning_, cancel);
  stack->addWidget(warning_);
  stack->addStretch(1);
  connect(&history_, &UsageHistoryStore::aggregatesChanged, this, [this] { setAggregates(history_.aggregates()); });
  setAggregates(history_.aggregates());
}

QWidget* UsageVolumeColumn::tile(const QString& key, QWidget* parent) {
  auto* tile = new RoundedFill(9, Theme::Colors::rowFill, parent);
  tile->setObjectName(key);
  tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  tile->setMinimumWidth(10);
  auto* lines = new QVBoxLayout(tile);
  lines->setContentsMargins(10, 8, 10, 8);
  lines->setSpacing(3);
  QFont captionFont = DisplayFonts::system(9, QFont::DemiBold);
  captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
  lines->addWidget(new FittingLabel(localized(key), captionFont, Theme::Colors::textTertiary, 1.0, tile));
  auto* value = new FittingLabel(QString(), DisplayFonts::tabularDigits(DisplayFonts::system(15, QFont::DemiBold)),
                                 Theme::Colors::textPrimary, kTileValueMinimumScale, tile);
  lines->addWidget(value);
  values_.append(value);
  return tile;
}

void UsageVolumeColumn::setAggregates(const UsageAggregates& aggregates) {
  const QList<UsageVolumeTile> tiles = UsageVolumeTiles::of(aggregates);
  for (qsizetype i = 0; i < tiles.size() && i < values_.size(); ++i) values_[i]->setText(tiles[i].value);
  const std::optional<QString> warning = UsageVolumeTiles::unpricedWarning(aggregates.unpricedTokens);
  warning_->setVisible(warning.has_value());
  warning_->setText(warning.value_or(QString()));
}
