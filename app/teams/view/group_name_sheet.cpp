#include "teams/view/group_name_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "groups/group_names.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/text/text_lines.h"
#include "kit/theme.h"
#include "kit/widgets/keyboard/field_selection.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/superficie_de_clique.h"

GroupNameSheet::GroupNameSheet(const QStringList& membros, const WorkGroupStore& groups, Name nome,
                               std::function<void()> onCancel, std::function<void()> onCreate, QWidget* parent)
    : QDialog(parent), groups_(groups), nome_(std::move(nome)), onCancel_(std::move(onCancel)), onCreate_(std::move(onCreate)) {
  setObjectName(QStringLiteral("groupNameSheet"));
  setWindowModality(Qt::WindowModal);
  setFixedWidth(360);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(13, QFont::DemiBold));
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  title->setText(localized(QStringLiteral("Team Name Title")));
  column->addWidget(title);
  subtitle_ = membros.isEmpty() ? localized(QStringLiteral("Team Name Subtitle Empty"))
                                : localizedFormat(QStringLiteral("Team Name Subtitle"), {membros.join(QStringLiteral(", "))});
  QLabel* subtitle = PlainLabel::create(this, DisplayFonts::system(11));
  PlainLabel::setTextColor(subtitle, Theme::Colors::textSecondary());
  subtitle->setWordWrap(true);
  subtitle->setText(subtitle_);
  column->addWidget(subtitle);

  auto* nameRow = new QHBoxLayout;
  nameRow->setSpacing(4);
  field_ = new QLineEdit(this);
  field_->setFont(DisplayFonts::system(12));
  field_->setPlaceholderText(localized(QStringLiteral("Team Name Placeholder")));
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (nome_.write) nome_.write(text);
    refresh();
  });
  connect(field_, &QLineEdit::returnPressed, this, [this] { if (onCreate_) onCreate_(); });
  nameRow->addWidget(field_, 1);
  shuffle_ = SuperficieDeClique::plainText(QStringLiteral("⚄"), Theme::Colors::textSecondary, font(), this);
  shuffle_->setToolTip(localized(QStringLiteral("Team Name Shuffle")));
  connect(shuffle_, &QAbstractButton::clicked, this, &GroupNameSheet::shuffleName);
  nameRow->addWidget(shuffle_);
  column->addLayout(nameRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  cancel_ = SuperficieDeClique::plainText(localized(QStringLiteral("Session Drop Cancel")), Theme::Colors::textTertiary,
                                          font(), this);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { if (onCancel_) onCancel_(); });
  buttons->addWidget(cancel_);
  create_ = new QPushButton(localized(QStringLiteral("Team Create")), this);
  create_->setAutoDefault(false);
  connect(create_, &QPushButton::clicked, this, [this] { if (onCreate_) onCreate_(); });
  buttons->addWidget(create_);
  column->addLayout(buttons);
  refresh();
  // The proposed name is selected: typing replaces it, Return keeps it.
  FieldSelection::selectWhole(*field_);
}

QString GroupNameSheet::subtitle() const { return subtitle_; }

void GroupNameSheet::refresh() {
  const QString name = nome_.read ? nome_.read() : QString();
  if (field_->text() != name) field_->setText(name);
  create_->setEnabled(!TextLines::oneLineName(name).isEmpty());
}

void GroupNameSheet::shuffleName() {
  QSet<QString> taken;
  for (const WorkGroup& group : groups_.groups()) taken.insert(group.name);
  taken.insert(nome_.read ? nome_.read() : QString());
  if (nome_.write) nome_.write(GroupNames::suggest(taken));
  refresh();
  FieldSelection::selectWhole(*field_);
}

void GroupNameSheet::keyPressEvent(QKeyEvent* event) {
  // Escape cancels through the presenter; Return belongs to the field alone.
  if (event->key() == Qt::Key_Escape) {
    if (onCancel_) onCancel_();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}
