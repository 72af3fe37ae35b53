#include "report/view/report_timebox_sheet.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/ui_language.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/symbol_view.h"
#include "report/report_filter_texts.h"
#include "report/view/report_view_style.h"

namespace {

namespace Colors = Theme::Colors;
constexpr int kTimeboxMinutesPerDay = 1440;

QLabel* timeboxCaption(const QString& key, QWidget* parent) {
  return ReportViewStyle::label(localized(key), ReportViewStyle::font(10, QFont::DemiBold, 0.7), Colors::textTertiary, parent);
}

QString timeboxWeekdayStyle(bool on) {
  const QColor fill = on ? Theme::withOpacity(Colors::accent(), 0.18) : Colors::rowFill();
  const QColor ink = on ? Colors::accent() : Colors::textTertiary();
  return QStringLiteral("QToolButton { background: %1; color: %2; border: none; border-radius: 6px; }")
      .arg(fill.name(QColor::HexArgb), ink.name(QColor::HexArgb));
}

}  // namespace

int ReportTimeboxSheet::minutos(const QTime& time) { return time.isValid() ? time.hour() * 60 + time.minute() : 0; }

QTime ReportTimeboxSheet::hora(int minutes) {
  if (minutes < 0 || minutes >= kTimeboxMinutesPerDay) return QTime(0, 0);
  return QTime(minutes / 60, minutes % 60);
}

ReportTimeboxSheet::ReportTimeboxSheet(const TimeboxSpec& stored, QWidget* parent) : QDialog(parent), rascunho_(stored) {
  setObjectName(QStringLiteral("reportTimeboxSheet"));
  setWindowModality(Qt::WindowModal);
  setWindowTitle(localized(QStringLiteral("Report Timebox Title")));
  setFixedWidth(420);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Colors::background());
  setPalette(palette);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  column->addWidget(ReportViewStyle::label(localized(QStringLiteral("Report Timebox Title")),
                                           ReportViewStyle::font(14, QFont::DemiBold), Colors::textPrimary, this));
  column->addWidget(buildHours());
  column->addWidget(buildWeekdays());
  column->addWidget(HairlineDivider::make(this));
  column->addWidget(buildAbandon());
  column->addLayout(buildActions());
  syncDraft();
}

QWidget* ReportTimeboxSheet::buildHours() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* row = new QHBoxLayout();
  row->setSpacing(12);
  const auto picker = [&](const QString& key, int minutes, const QString& name) {
    auto* pair = new QVBoxLayout();
    pair->setSpacing(2);
    pair->addWidget(timeboxCaption(key, box));
    auto* edit = new QTimeEdit(hora(minutes), box);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setLocale(UILanguages::locale(LocalizationManager::shared().currentLanguage()));
    pair->addWidget(edit);
    row->addLayout(pair);
    return edit;
  };
  start_ = picker(QStringLiteral("Report Timebox Start"), rascunho_.startMinute, QStringLiteral("timeboxStart"));
  end_ = picker(QStringLiteral("Report Timebox End"), rascunho_.endMinute, QStringLiteral("timeboxEnd"));
  row->addStretch(1);
  connect(start_, &QTimeEdit::timeChanged, this, [this](const QTime& t) { rascunho_.startMinute = minutos(t); syncDraft(); });
  connect(end_, &QTimeEdit::timeChanged, this, [this](const QTime& t) { rascunho_.endMinute = minutos(t); syncDraft(); });
  column->addLayout(row);
  invalid_ = ReportViewStyle::label(localized(QStringLiteral("Report Timebox Invalid")), ReportViewStyle::font(10.5),
                                    Colors::deny, box);
  invalid_->setObjectName(QStringLiteral("timeboxInvalid"));
  auto* warning = new QHBoxLayout();
  warning->setSpacing(4);
  auto* symbol = new SymbolView(QStringLiteral("exclamationmark.triangle"), 11, Colors::deny, box);
  warning->addWidget(symbol);
  warning->addWidget(invalid_);
  warning->addStretch(1);
  column->addLayout(warning);
  return box;
}

QWidget* ReportTimeboxSheet::buildWeekdays() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(timeboxCaption(QStringLiteral("Report Timebox Weekdays"), box));
  auto* row = new QHBoxLayout();
  row->setSpacing(4);
  for (const ReportFilterTexts::Weekday& day : ReportFilterTexts::diasDaSemana()) {
    auto* button = new QToolButton(box);
    button->setText(day.rotulo);
    button->setProperty("numero", day.numero);
    button->setFixedSize(30, 24);
    button->setFont(ReportViewStyle::font(10, QFont::DemiBold));
    connect(button, &QToolButton::clicked, this, [this, numero = day.numero] { toggleWeekday(numero); });
    weekdays_.append(button);
    row->addWidget(button);
  }
  row->addStretch(1);
  column->addLayout(row);
  return box;
}

QWidget* ReportTimeboxSheet::buildAbandon() {
  auto* box = new QWidget(this);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout();
  abandonLabel_ = ReportViewStyle::label(QString(), ReportViewStyle::font(11.5), Colors::textPrimary, box);
  abandon_ = new QSpinBox(box);
  abandon_->setObjectName(QStringLiteral("timeboxAbandon"));
  abandon_->setRange(1, 120);
  abandon_->setValue(std::clamp(int(rascunho_.abandonAfter / 60), 1, 120));
  connect(abandon_, &QSpinBox::valueChanged, this, [this](int minutes) {
    rascunho_.abandonAfter = std::max(minutes, 1) * 60.0;
    syncDraft();
  });
  row->addWidget(abandonLabel_, 1);
  row->addWidget(abandon_);
  column->addLayout(row);
  column->addWidget(ReportViewStyle::wrapping(localized(QStringLiteral("Report Timebox Abandon Help")), ReportViewStyle::font(10),
                                              Colors::textTertiary, box));
  return box;
}

QLayout* ReportTimeboxSheet::buildActions() {
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  cancel_ = new QPushButton(localized(QStringLiteral("Report Timebox Cancel")), this);
  cancel_->setObjectName(QStringLiteral("timeboxCancel"));
  save_ = new QPushButton(localized(QStringLiteral("Report Timebox Save")), this);
  save_->setObjectName(QStringLiteral("timeboxSave"));
  save_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(save_, &QPushButton::clicked, this, &ReportTimeboxSheet::save);
  row->addWidget(cancel_);
  row->addWidget(save_);
  return row;
}

void ReportTimeboxSheet::toggleWeekday(int numero) {
  if (!rascunho_.weekdays.remove(numero)) rascunho_.weekdays.insert(numero);
  syncDraft();
}

void ReportTimeboxSheet::syncDraft() {
  const bool valid = rascunho_.startMinute < rascunho_.endMinute;
  invalid_->setVisible(!valid);
  for (QWidget* sibling : invalid_->parentWidget()->findChildren<SymbolView*>()) sibling->setVisible(!valid);
  save_->setEnabled(valid);
  for (QToolButton* button : weekdays_) button->setStyleSheet(timeboxWeekdayStyle(rascunho_.weekdays.contains(button->property("numero").toInt())));
  const int minutes = int(rascunho_.abandonAfter / 60);
  abandonLabel_->setText(localizedFormat(QStringLiteral("Report Timebox Abandon"), {QString::number(minutes)}));
}

void ReportTimeboxSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Where the end field and Save are, for a desktop test driving the sheet.
  QTimer::singleShot(0, this, [this] {
    DebugLog::event(QStringLiteral("report_timebox_shown"),
                    {{"end", ReportViewStyle::centre(end_)}, {"save", ReportViewStyle::centre(save_)}, {"cancel", ReportViewStyle::centre(cancel_)}});
  });
}

void ReportTimeboxSheet::save() {
  if (!(rascunho_.startMinute < rascunho_.endMinute)) return;
  if (onSave) onSave(rascunho_);
  accept();
}
