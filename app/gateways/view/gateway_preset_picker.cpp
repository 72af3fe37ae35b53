#include "gateways/view/gateway_preset_picker.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"

namespace {

QLabel* presetLabel(QWidget* parent, const QString& text, const QFont& font, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, font);
  label->setText(text);
  PlainLabel::setTextColor(label, color);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// One line of text cut in the middle when it is wider than its room, so both ends of a URL show.
class MiddleElidedPresetUrl : public QWidget {
 public:
  MiddleElidedPresetUrl(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setFont(DisplayFonts::monospaced(9));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("gatewayPresetUrl"));
  }
  QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }
  QSize minimumSizeHint() const override { return {fontMetrics().horizontalAdvance(QStringLiteral("…")), fontMetrics().height()}; }
  QString shownText() const { return fontMetrics().elidedText(text_, Qt::ElideMiddle, width()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(Theme::Colors::textTertiary());
    painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter, shownText());
  }

 private:
  QString text_;
};

}  // namespace

GatewayPresetPicker::GatewayPresetPicker(std::function<void(const GatewayPreset&)> onPick,
                                         std::function<void(std::optional<VaultKind>)> onOpenOwnSheet,
                                         GatewayPresetSections::SheetAvailable available, QWidget* parent)
    : QFrame(parent, Qt::Popup), onPick_(std::move(onPick)), onOpenOwnSheet_(std::move(onOpenOwnSheet)),
      available_(std::move(available)) {
  setObjectName(QStringLiteral("gatewayPresetPicker"));
  setFrameShape(QFrame::StyledPanel);
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("gatewayPresetSearch"));
  search_->setFont(DisplayFonts::system(11));
  search_->setPlaceholderText(localized(QStringLiteral("Gateway Preset Search")));
  connect(search_, &QLineEdit::textChanged, this, &GatewayPresetPicker::refill);
  column->addWidget(search_);
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setMaximumHeight(280);
  list_ = new QWidget(scroll);
  listLayout_ = new QVBoxLayout(list_);
  listLayout_->setContentsMargins(0, 0, 0, 0);
  listLayout_->setSpacing(8);
  scroll->setWidget(list_);
  column->addWidget(scroll);
  QLabel* footnote = presetLabel(this, localized(QStringLiteral("Gateway Preset Verified")), DisplayFonts::system(9),
                                 Theme::Colors::textTertiary());
  footnote->setWordWrap(true);
  footnote->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  column->addWidget(footnote);
  refill();
}

QStringList GatewayPresetPicker::sectionTitles() const {
  QStringList titles;
  for (const QLabel* label : list_->findChildren<QLabel*>(QStringLiteral("gatewayPresetSectionTitle")))
    titles.append(label->text());
  return titles;
}

void GatewayPresetPicker::refill() {
  while (QLayoutItem* item = listLayout_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (const GatewayPresetSections::Section& section : GatewayPresetSections::of(search_->text(), available_))
    listLayout_->addWidget(sectionWidget(section));
  listLayout_->addStretch(1);
}

QWidget* GatewayPresetPicker::sectionWidget(const GatewayPresetSections::Section& section) {
  auto* host = new QWidget(list_);
  auto* column = new QVBoxLayout(host);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  QLabel* title = presetLabel(host, localized(section.titleKey).toUpper(), DisplayFonts::system(9, QFont::DemiBold),
                              Theme::Colors::textTertiary());
  title->setObjectName(QStringLiteral("gatewayPresetSectionTitle"));
  column->addWidget(title);
  for (const GatewayPreset& preset : section.presets)
    column->addWidget(section.family == GatewayPreset::Family::Kind::unsupported ? unsupportedRow(preset, host)
                                                                                 : activeRow(preset, host));
  return host;
}

QWidget* GatewayPresetPicker::activeRow(const GatewayPreset& preset, QWidget* parent) {
  auto* row = new QPushButton(parent);
  row->setObjectName(QStringLiteral("gatewayPreset:") + preset.id);
  row->setFlat(true);
  row->setAutoDefault(false);
  row->setCursor(Qt::PointingHandCursor);
  row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; padding: 0; }"));
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 2, 0, 2);
  column->setSpacing(1);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  first->addWidget(presetLabel(row, preset.name, DisplayFonts::system(11, QFont::Medium), Theme::Colors::textPrimary()));
  first->addStretch(1);
  if (preset.baseURL) first->addWidget(new MiddleElidedPresetUrl(*preset.baseURL, row), 0);
  column->addLayout(first);
  if (preset.noteKey) {
    QLabel* note = presetLabel(row, localized(*preset.noteKey), DisplayFonts::system(9), Theme::Colors::textTertiary());
    note->setWordWrap(true);
    column->addWidget(note);
  }
  row->setMinimumHeight(column->sizeHint().height());
  connect(row, &QPushButton::clicked, this, [this, preset] {
    if (preset.family.kind == GatewayPreset::Family::Kind::ownSheet) {
      if (onOpenOwnSheet_) onOpenOwnSheet_(preset.family.vaultKind);
    } else if (onPick_) {
      onPick_(preset);
    }
  });
  return row;
}

QWidget* GatewayPresetPicker::unsupportedRow(const GatewayPreset& preset, QWidget* parent) {
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("gatewayPresetUnsupported:") + preset.id);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 2, 0, 2);
  column->setSpacing(1);
  auto* first = new QHBoxLayout;
  first->setSpacing(4);
  first->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 9, Theme::Colors::textTertiary, row));
  first->addWidget(presetLabel(row, preset.name, DisplayFonts::system(11, QFont::Medium), Theme::Colors::textTertiary()));
  first->addStretch(1);
  column->addLayout(first);
  QLabel* reason = presetLabel(row, localized(preset.family.motivo), DisplayFonts::system(9), Theme::Colors::textTertiary());
  reason->setWordWrap(true);
  column->addWidget(reason);
  return row;
}
