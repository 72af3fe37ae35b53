#include "report/view/report_filter_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/ui_language.h"
#include "kit/widgets/glass_surface.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "kit/widgets/symbols.h"
#include "report/report_filter_texts.h"
#include "report/report_store.h"
#include "report/view/report_export.h"
#include "report/view/report_view_style.h"
#include "kit/text/outside_text.h"

namespace {

namespace Colors = Theme::Colors;

QIcon barSymbolIcon(const QString& name, qreal size, const QColor& color) {
  QPixmap pixmap(QSize(int(size * 2), int(size * 2)));
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  Symbols::paint(painter, name, QRectF(0, 0, size, size), color);
  return QIcon(pixmap);
}

QDateTime barMomentOf(double value) { return QDateTime::fromMSecsSinceEpoch(qint64(value * 1000)); }
double barSecondsOf(const QDateTime& date) { return double(date.toMSecsSinceEpoch()) / 1000; }

QString customDateTimeFormat() {
  return UILanguages::locale(LocalizationManager::shared().currentLanguage()).dateTimeFormat(QLocale::ShortFormat);
}

QDateTimeEdit* customDateTimeField(const QString& name, QWidget* parent) {
  auto* field = new QDateTimeEdit(parent);
  field->setObjectName(name);
  field->setCalendarPopup(true);
  field->setDisplayFormat(customDateTimeFormat());
  field->setTimeSpec(Qt::LocalTime);
  field->setMinimumWidth(110);
  field->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return field;
}

void barAccentButton(QAbstractButton* button, const QString& symbol) {
  button->setIcon(barSymbolIcon(symbol, 12, Colors::accent()));
  button->setFont(ReportViewStyle::font(11.5));
  PlainLabel::setTextColor(button, Colors::accent());
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace

ReportFilterBar::ReportFilterBar(ReportStore* store, ReportExport* exporter, QWidget* parent)
    : QWidget(parent), store_(store), exporter_(exporter) {
  setObjectName(QStringLiteral("reportFilterBar"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  column->addLayout(buildFirstRow());
  column->addLayout(buildSecondRow());
  // Tab follows the bar as it reads, left to right and row by row; the fields were made in
  // another order.
  QWidget* previous = range_;
  for (QWidget* next : std::initializer_list<QWidget*>{customStart_, customEnd_, search_, group_, project_, timebox_,
                                                      export_, onlyWithWork_, showUnscoped_, anonymize_}) {
    setTabOrder(previous, next);
    previous = next;
  }
  connect(store_, &ReportStore::filtersChanged, this, &ReportFilterBar::sync);
  connect(store_, &ReportStore::snapshotChanged, this, &ReportFilterBar::sync);
  connect(store_, &ReportStore::isLoadingChanged, this, &ReportFilterBar::sync);
  if (store_->prefs) connect(store_->prefs, &ReportPrefs::timeboxChanged, this, &ReportFilterBar::sync);
  connect(exporter_, &ReportExport::changed, this, &ReportFilterBar::sync);
  sync();
}

QLayout* ReportFilterBar::buildFirstRow() {
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  range_ = new QComboBox(this);
  range_->setObjectName(QStringLiteral("reportRange"));
  range_->setFixedWidth(150);
  for (const ReportRangePreset preset : ReportRangePresets::allCases)
    range_->addItem(localized(ReportRangePresets::labelKey(preset)), int(preset));
  connect(range_, &QComboBox::activated, this, &ReportFilterBar::choosePreset);
  customStart_ = customDateTimeField(QStringLiteral("reportCustomStart"), this);
  customEnd_ = customDateTimeField(QStringLiteral("reportCustomEnd"), this);
  connect(customStart_, &QDateTimeEdit::dateTimeChanged, this, &ReportFilterBar::writeCustomRange);
  connect(customEnd_, &QDateTimeEdit::dateTimeChanged, this, &ReportFilterBar::writeCustomRange);
  group_ = menuButton(QStringLiteral("person.2"), QStringLiteral("reportGroupMenu"));
  project_ = menuButton(QStringLiteral("folder"), QStringLiteral("reportProjectMenu"));
  loading_ = new QProgressBar(this);
  loading_->setObjectName(QStringLiteral("reportLoading"));
  loading_->setRange(0, 0);
  loading_->setTextVisible(false);
  loading_->setFixedSize(48, 6);
  timebox_ = new QToolButton(this);
  timebox_->setObjectName(QStringLiteral("reportTimebox"));
  timebox_->setAutoRaise(true);
  timebox_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  timebox_->setToolTip(localized(QStringLiteral("Report Timebox Help")));
  barAccentButton(timebox_, QStringLiteral("calendar.day.timeline.left"));
  connect(timebox_, &QToolButton::clicked, this, &ReportFilterBar::timeboxRequested);
  export_ = new QPushButton(localized(QStringLiteral("Report Export PDF")), this);
  export_->setObjectName(QStringLiteral("reportExportPDF"));
  export_->setFlat(true);
  export_->setToolTip(localized(QStringLiteral("Report Export PDF Help")));
  barAccentButton(export_, QStringLiteral("arrow.down.doc"));
  connect(export_, &QPushButton::clicked, exporter_, &ReportExport::exportPdf);
  for (QWidget* item : std::initializer_list<QWidget*>{range_, customStart_, customEnd_, buildSearchField(), group_, project_})
    row->addWidget(item);
  row->addStretch(1);
  for (QWidget* item : std::initializer_list<QWidget*>{loading_, timebox_, export_}) row->addWidget(item);
  return row;
}

QWidget* ReportFilterBar::buildSearchField() {
  auto* box = new QWidget(this);
  box->setObjectName(QStringLiteral("reportSearchBox"));
  // 220 wide, narrower only when the window leaves the row no more room.
  box->setMaximumWidth(220);
  box->setMinimumWidth(120);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  box->setAttribute(Qt::WA_StyledBackground);
  box->setStyleSheet(QStringLiteral("#reportSearchBox { background: %1; border-radius: 6px; }").arg(Colors::rowFill().name(QColor::HexArgb)));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(4);
  row->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 10, Colors::textTertiary, box));
  search_ = new QLineEdit(box);
  search_->setObjectName(QStringLiteral("reportSearch"));
  search_->setFrame(false);
  search_->setFont(ReportViewStyle::font(11.5));
  search_->setPlaceholderText(localized(QStringLiteral("Report Search Placeholder")));
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { write([&](ReportFilters& f) { f.search = text; }); });
  row->addWidget(search_, 1);
  return box;
}

QToolButton* ReportFilterBar::menuButton(const QString& symbol, const QString& name) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setIcon(barSymbolIcon(symbol, 12, Colors::textSecondary()));
  button->setFont(ReportViewStyle::font(11.5));
  button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  button->setMenu(new QMenu(button));
  return button;
}

QLayout* ReportFilterBar::buildSecondRow() {
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  const auto toggle = [this](const QString& key, const QString& name) {
    auto* box = new QCheckBox(localized(key), this);
    box->setObjectName(name);
    box->setFont(ReportViewStyle::font(11.5));
    return box;
  };
  onlyWithWork_ = toggle(QStringLiteral("Report Only With Work"), QStringLiteral("reportOnlyWithWork"));
  showUnscoped_ = toggle(QStringLiteral("Report Show Unscoped"), QStringLiteral("reportShowUnscoped"));
  anonymize_ = toggle(QStringLiteral("Report Anonymize"), QStringLiteral("reportAnonymize"));
  anonymize_->setToolTip(localized(QStringLiteral("Report Anonymize Help")));
  connect(onlyWithWork_, &QCheckBox::clicked, this, [this](bool on) { write([&](ReportFilters& f) { f.onlyWithWork = on; }); });
  connect(showUnscoped_, &QCheckBox::clicked, this, [this](bool on) { write([&](ReportFilters& f) { f.showUnscoped = on; }); });
  connect(anonymize_, &QCheckBox::toggled, exporter_, &ReportExport::setAnonymize);
  rangeText_ = ReportViewStyle::label(QString(), ReportViewStyle::digits(10.5), Colors::textTertiary, this);
  rangeText_->setObjectName(QStringLiteral("reportRangeText"));
  row->addWidget(onlyWithWork_);
  row->addWidget(showUnscoped_);
  row->addWidget(anonymize_);
  row->addStretch(1);
  row->addWidget(rangeText_);
  return row;
}

void ReportFilterBar::write(const std::function<void(ReportFilters&)>& change) {
  ReportFilters filters = store_->filters();
  change(filters);
  store_->setFilters(filters);
}

void ReportFilterBar::choosePreset(int index) {
  const auto preset = ReportRangePreset(range_->itemData(index).toInt());
  write([&](ReportFilters& f) {
    // Custom starts from the period shown, so that the page keeps its content.
    if (preset == ReportRangePreset::custom && !f.customRange)
      f.customRange = store_->snapshot().range.value_or(f.range(store_->now ? store_->now() : barSecondsOf(QDateTime::currentDateTime())));
    f.preset = preset;
  });
  if (const std::optional<DateInterval>& custom = store_->filters().customRange; custom && preset == ReportRangePreset::custom)
    DebugLog::event(QStringLiteral("report_custom_range"),
                    {{"range", QStringLiteral("%1,%2").arg(qint64(custom->start)).arg(qint64(custom->end))},
                     {"shown", customStart_->text() + QStringLiteral(" / ") + customEnd_->text()}});
}

void ReportFilterBar::writeCustomRange() {
  customEnd_->setMinimumDateTime(customStart_->dateTime());
  if (store_->filters().preset != ReportRangePreset::custom) return;
  write([&](ReportFilters& f) { f.customRange = DateInterval{barSecondsOf(customStart_->dateTime()), barSecondsOf(customEnd_->dateTime())}; });
}

void ReportFilterBar::fillGroupMenu() {
  QMenu* menu = group_->menu();
  menu->clear();
  const auto add = [&](const QString& text, const GroupFilter& filter) {
    connect(menu->addAction(OutsideText::menuText(text)), &QAction::triggered, this,
            [this, filter] { write([&](ReportFilters& f) { f.group = filter; }); });
  };
  add(localized(QStringLiteral("Report Team All")), GroupFilter::all());
  add(localized(QStringLiteral("Report Team None")), GroupFilter::ungrouped());
  menu->addSeparator();
  for (const GroupTag& option : store_->groupOptions()) add(option.name, GroupFilter::group(option.id));
  group_->setText(OutsideText::menuText(ReportFilterTexts::groupLabel(store_->filters().group, store_->groupOptions())));
}

void ReportFilterBar::fillProjectMenu() {
  const QStringList& projects = store_->snapshot().projects;
  const std::optional<QString>& chosen = store_->filters().project;
  // A set project stays reachable (and clearable) even when the range offers no project.
  project_->setVisible(!projects.isEmpty() || chosen.has_value());
  QMenu* menu = project_->menu();
  menu->clear();
  connect(menu->addAction(localized(QStringLiteral("Report Project All"))), &QAction::triggered, this,
          [this] { write([](ReportFilters& f) { f.project.reset(); }); });
  menu->addSeparator();
  for (const QString& name : projects)
    connect(menu->addAction(OutsideText::menuText(name)), &QAction::triggered, this,
            [this, name] { write([&](ReportFilters& f) { f.project = name; }); });
  project_->setText(OutsideText::menuText(chosen.value_or(localized(QStringLiteral("Report Project All")))));
}

void ReportFilterBar::syncCustomRange() {
  const ReportFilters& filters = store_->filters();
  const bool custom = filters.preset == ReportRangePreset::custom;
  customStart_->setVisible(custom);
  customEnd_->setVisible(custom);
  if (!custom || !filters.customRange) return;
  const QSignalBlocker blockStart(customStart_), blockEnd(customEnd_);
  customStart_->setDateTime(barMomentOf(filters.customRange->start));
  customEnd_->setMinimumDateTime(barMomentOf(filters.customRange->start));
  customEnd_->setDateTime(barMomentOf(filters.customRange->end));
}

void ReportFilterBar::sync() {
  const ReportFilters& filters = store_->filters();
  const QSignalBlocker blockRange(range_), blockSearch(search_), blockOnly(onlyWithWork_), blockUnscoped(showUnscoped_);
  range_->setCurrentIndex(range_->findData(int(filters.preset)));
  syncCustomRange();
  if (search_->text() != filters.search) search_->setText(filters.search);
  onlyWithWork_->setChecked(filters.onlyWithWork);
  showUnscoped_->setChecked(filters.showUnscoped);
  fillGroupMenu();
  fillProjectMenu();
  loading_->setVisible(store_->isLoading());
  timebox_->setText(ReportFilterTexts::timeboxLabel(store_->timebox(), ReportCalendar::current(), QDate::currentDate()));
  export_->setEnabled(exporter_->canExport());
  const std::optional<DateInterval>& range = store_->snapshot().range;
  rangeText_->setVisible(range.has_value());
  rangeText_->setText(range ? ReportExport::rangeText(*range) : QString());
}

void ReportFilterBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  GlassSurface surface;
  surface.radius = 14;
  surface.paintBackground(painter, rect());
  surface.paintBorder(painter, rect());
}
