#include "browser/view/sessions_header.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "bridge/launch/channel_manager.h"
#include "browser/sessions_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr SessionFilter kFilters[] = {SessionFilter::live, SessionFilter::all, SessionFilter::favorites};
constexpr SessionsRange kRanges[] = {SessionsRange::week, SessionsRange::all};

}  // namespace

SessionsHeader::SessionsHeader(SessionsStore* store, ChannelManager* channel, QWidget* parent)
    : QWidget(parent), store_(store), channel_(channel) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("sessions.search"));
  search_->setPlaceholderText(localized(QStringLiteral("Sessions Search Placeholder")));
  search_->setFont(DisplayFonts::system(12));
  search_->setClearButtonEnabled(true);
  search_->setText(store_->query());
  connect(search_, &QLineEdit::textEdited, store_, &SessionsStore::setQuery);
  row->addWidget(search_, 1);
  QWidget* filter = segmented({localized(QStringLiteral("Sessions Filter Live")), localized(QStringLiteral("Sessions Filter All")),
                               QStringLiteral("\u2605")},
                              filter_, 190);
  filter->setToolTip(localized(QStringLiteral("Sessions Filter Favorites")));
  connect(filter_, &QButtonGroup::idClicked, store_, [this](int id) { store_->setFilter(kFilters[id]); });
  row->addWidget(filter);
  row->addWidget(segmented({localized(QStringLiteral("Sessions Range Week")), localized(QStringLiteral("Sessions Range All"))},
                           range_, 110));
  connect(range_, &QButtonGroup::idClicked, store_, [this](int id) { store_->setRange(kRanges[id]); });
  hidden_ = new QPushButton(this);
  hidden_->setObjectName(QStringLiteral("sessions.hiddenToggle"));
  hidden_->setFlat(true);
  hidden_->setFont(DisplayFonts::system(11));
  hidden_->setToolTip(localized(QStringLiteral("Sessions Show Hidden")));
  connect(hidden_, &QPushButton::clicked, store_, [this] { store_->setShowHidden(!store_->showHidden()); });
  row->addWidget(hidden_);
  addChannelButtons();
  connect(store_, &SessionsStore::choicesChanged, this, &SessionsHeader::showChoices);
  connect(store_, &SessionsStore::hiddenCountChanged, this, &SessionsHeader::showChoices);
  showChoices();
}

QWidget* SessionsHeader::segmented(const QStringList& texts, QButtonGroup*& group, int width) {
  auto* box = new QWidget(this);
  box->setFixedWidth(width);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  group = new QButtonGroup(box);
  group->setExclusive(true);
  for (qsizetype i = 0; i < texts.size(); ++i) {
    auto* button = new QPushButton(texts[i], box);
    button->setCheckable(true);
    button->setFont(DisplayFonts::system(11));
    group->addButton(button, int(i));
    row->addWidget(button, 1);
  }
  return box;
}

QPushButton* SessionsHeader::filterButton(int index) const { return static_cast<QPushButton*>(filter_->button(index)); }
QPushButton* SessionsHeader::rangeButton(int index) const { return static_cast<QPushButton*>(range_->button(index)); }

void SessionsHeader::addChannelButtons() {
  if (!channel_) return;
  launch_ = new QPushButton(localized(QStringLiteral("Open Session Here")), this);
  launch_->setObjectName(QStringLiteral("sessions.launch"));
  connect(launch_, &QPushButton::clicked, channel_, &ChannelManager::launchSessionChoosingFolder);
  install_ = new QPushButton(this);
  install_->setObjectName(QStringLiteral("sessions.install"));
  connect(install_, &QPushButton::clicked, channel_, [this] { channel_->installCLI(); });
  connect(channel_, &ChannelManager::cliInstalledChanged, this, &SessionsHeader::showInstalled);
  showInstalled();
  layout()->addWidget(launch_);
  layout()->addWidget(install_);
}

void SessionsHeader::showInstalled() {
  const bool installed = channel_ && channel_->cliInstalled();
  install_->setText(localized(installed ? QStringLiteral("Installed") : QStringLiteral("Install Command")));
  Q_EMIT changed();
}

void SessionsHeader::showChoices() {
  if (!store_) return;
  for (int i = 0; i < 3; ++i) filterButton(i)->setChecked(kFilters[i] == store_->filter());
  for (int i = 0; i < 2; ++i) rangeButton(i)->setChecked(kRanges[i] == store_->range());
  const int hidden = store_->hiddenCount();
  hidden_->setVisible(hidden > 0);
  const bool showing = store_->showHidden();
  hidden_->setText(localizedFormat(showing ? QStringLiteral("Sessions Hiding Again") : QStringLiteral("Sessions Hidden Count"),
                                   {QString::number(hidden)}));
  const QColor color = showing ? Theme::Colors::accent() : Theme::Colors::textTertiary();
  hidden_->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(color.name()));
}
