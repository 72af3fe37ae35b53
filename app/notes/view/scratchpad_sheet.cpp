#include "notes/view/scratchpad_sheet.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/widgets/confirmation_sheet.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"
#include "kit/toaster.h"
#include "markdown/view/markdown_text.h"
#include "markdown/view/markdown_text_view.h"
#include "notes/view/scratchpad_text_surface.h"
#include "kit/widgets/sheet_layout.h"
#include "notes/scratchpad_store.h"
#include "kit/display_fonts.h"
#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/superficie_de_clique.h"

namespace {

// A plain button (the sheets' click surface) in `color`, or a bordered one.
QAbstractButton* sheetButton(const QString& key, QWidget* parent, qreal size, Theme::DynamicColor color, bool plain) {
  if (plain) return SuperficieDeClique::plainText(localized(key), color, DisplayFonts::system(size), parent, key);
  auto* button = new QPushButton(localized(key), parent);
  button->setObjectName(key);
  button->setAutoDefault(false);
  button->setFont(DisplayFonts::system(size));
  return button;
}

}  // namespace

ScratchpadSheet::ScratchpadSheet(const QString& noteId, const QString& cardName,
                                 const std::optional<QString>& groupName, ScratchpadStore& store, QWidget* parent)
    : QDialog(parent), noteId_(noteId), cardName_(cardName), store_(store) {
  setWindowTitle(localizedFormat(QStringLiteral("Scratchpad Sheet Title"), {cardName}));
  text_ = store_.read(noteId_);
  original_ = text_;

  QVBoxLayout* column = SheetLayout::column(this, 620);
  column->addWidget(header(cardName));
  column->addWidget(modeSwitch());

  pages_ = new QStackedWidget(this);
  pages_->setMinimumHeight(380);
  surface_ = new ScratchpadTextSurface(text_, pages_);
  pages_->addWidget(surface_);
  auto* previewPage = new QWidget(pages_);
  auto* previewLayout = new QVBoxLayout(previewPage);
  previewLayout->setContentsMargins(0, 0, 4, 0);
  previewText_ = new MarkdownText(QString(), MarkdownText::Style::compact, previewPage);
  previewText_->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  emptyPreview_ = PlainLabel::create(previewPage, DisplayFonts::system(12));
  emptyPreview_->setText(localized(QStringLiteral("Scratchpad Empty Preview")));
  emptyPreview_->setContentsMargins(0, 8, 0, 0);
  emptyPreview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlainLabel::setTextColor(emptyPreview_, Theme::Colors::textTertiary());
  previewLayout->addWidget(previewText_, 1);
  previewLayout->addWidget(emptyPreview_, 1);
  pages_->addWidget(previewPage);
  column->addWidget(pages_, 1);
  column->addWidget(footer(groupName));

  connect(surface_, &ScratchpadTextSurface::textChanged, this, [this](const QString& t) {
    text_ = t;
    refreshChars();
  });
  refreshChars();
}

ScratchpadSheet::~ScratchpadSheet() {
  // Taken away by its owner without closing: the edits are still saved.
  QString error;
  if (!save(&error)) Toaster::shared().show(localizedFormat(QStringLiteral("Scratchpad Save Failed"), {error}),
                                            Toaster::Style::error);
}

QWidget* ScratchpadSheet::header(const QString& cardName) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(new SymbolView(QStringLiteral("text.alignleft"), 11, Theme::Colors::textTertiary, row));
  QLabel* title = PlainLabel::create(row, DisplayFonts::system(13, QFont::DemiBold));
  title->setText(localizedFormat(QStringLiteral("Scratchpad Sheet Title"), {cardName}));
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  layout->addWidget(title);
  layout->addStretch(1);
  return row;
}

QWidget* ScratchpadSheet::modeSwitch() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* group = new QButtonGroup(row);
  group->setExclusive(true);
  int id = 0;
  for (const char* key : {"Scratchpad Edit", "Scratchpad Preview"}) {
    auto* segment = new QToolButton(row);
    segment->setObjectName(QLatin1String(key));
    segment->setText(localized(QLatin1String(key)));
    segment->setCheckable(true);
    segment->setChecked(id == 0);
    segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->addButton(segment, id++);
    layout->addWidget(segment);
  }
  connect(group, &QButtonGroup::idClicked, this, [this](int which) { setMode(which == 0 ? Mode::edit : Mode::preview); });
  return row;
}

QWidget* ScratchpadSheet::footer(const std::optional<QString>& groupName) {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);

  auto* badge = new QWidget(row);
  badge->setObjectName(QStringLiteral("scratchpadBadge"));
  auto* badgeLayout = new QHBoxLayout(badge);
  badgeLayout->setContentsMargins(0, 0, 0, 0);
  badgeLayout->setSpacing(4);
  const bool shared = groupName.has_value();
  badgeLayout->addWidget(new SymbolView(shared ? QStringLiteral("person.2") : QStringLiteral("lock"), 9,
                                        Theme::Colors::textTertiary, badge));
  QLabel* visibility = PlainLabel::create(badge, DisplayFonts::system(10));
  visibility->setText(shared ? localizedFormat(QStringLiteral("Scratchpad In Team"), {*groupName})
                             : localized(QStringLiteral("Scratchpad Private")));
  PlainLabel::setTextColor(visibility, Theme::Colors::textTertiary());
  badgeLayout->addWidget(visibility);
  badge->setToolTip(localized(shared ? QStringLiteral("Scratchpad In Team Help") : QStringLiteral("Scratchpad Private Help")));
  layout->addWidget(badge);

  chars_ = PlainLabel::create(row, DisplayFonts::system(10));
  PlainLabel::setTextColor(chars_, Theme::Colors::textTertiary());
  layout->addWidget(chars_);

  QAbstractButton* remove = sheetButton(QStringLiteral("Scratchpad Delete"), row, 10, Theme::Colors::deny, true);
  connect(remove, &QAbstractButton::clicked, this, &ScratchpadSheet::confirmDelete);
  layout->addWidget(remove);
  layout->addStretch(1);

  QAbstractButton* close = sheetButton(QStringLiteral("Close"), row, 13, Theme::Colors::textTertiary, true);
  connect(close, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
  layout->addWidget(close);
  QAbstractButton* save = sheetButton(QStringLiteral("Scratchpad Save"), row, 13, Theme::Colors::textPrimary, false);
  connect(save, &QAbstractButton::clicked, this, [this] {
    saving_ = true;
    done(QDialog::Accepted);
    saving_ = false;
  });
  layout->addWidget(save);
  return row;
}

bool ScratchpadSheet::save(QString* error) {
  if (text_ == original_) return true;
  if (!store_.write(noteId_, text_, cardName_, error)) return false;
  original_ = text_;
  return true;
}

void ScratchpadSheet::done(int result) {
  QString error;
  if (!save(&error)) {
    Toaster::shared().show(localizedFormat(QStringLiteral("Scratchpad Save Failed"), {error}), Toaster::Style::error);
    return;
  }
  if (saving_) Toaster::shared().show(localized(QStringLiteral("Scratchpad Saved")), Toaster::Style::success);
  QDialog::done(result);
  if (onDismiss) onDismiss();
}

void ScratchpadSheet::setMode(Mode mode) {
  mode_ = mode;
  if (mode == Mode::preview) refreshPreview();
  pages_->setCurrentIndex(mode == Mode::edit ? 0 : 1);
  if (auto* segment = findChild<QToolButton*>(mode == Mode::edit ? QStringLiteral("Scratchpad Edit")
                                                                 : QStringLiteral("Scratchpad Preview")))
    segment->setChecked(true);
}

void ScratchpadSheet::refreshPreview() {
  const bool blank = text_.trimmed().isEmpty();
  previewText_->setVisible(!blank);
  emptyPreview_->setVisible(blank);
  if (!blank) previewText_->setText(text_);
}

void ScratchpadSheet::refreshChars() {
  const auto count = static_cast<qsizetype>(Graphemes::boundaries(text_).size()) - 1;
  chars_->setText(localizedFormat(QStringLiteral("Scratchpad Chars"), {QString::number(count)}));
}

void ScratchpadSheet::confirmDelete() {
  auto* box = ConfirmationSheet::question(this, localized(QStringLiteral("Scratchpad Delete Confirm Title")),
                                          localized(QStringLiteral("Scratchpad Delete Confirm Message")));
  QPushButton* confirm = box->addButton(localized(QStringLiteral("Scratchpad Delete")), ConfirmationSheet::Role::destructive);
  confirm->setObjectName(QStringLiteral("Scratchpad Delete"));
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("Session Drop Cancel"));
  box->setDefaultButton(cancel);
  connect(box, &ConfirmationSheet::buttonClicked, this, [this, confirm](QAbstractButton* clicked) {
    if (clicked != confirm) return;
    store_.deleteNote(noteId_);
    // Emptied first, so that the save on the way out finds nothing to write back.
    text_.clear();
    original_.clear();
    done(QDialog::Rejected);
  });
  box->open();
}
