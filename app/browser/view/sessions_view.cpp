#include "browser/view/sessions_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "browser/drop_pair.h"
#include "browser/session_advisor.h"
#include "browser/sessions_store.h"
#include "browser/view/session_analyze_sheet.h"
#include "browser/view/session_compose_sheet.h"
#include "browser/view/session_grid.h"
#include "browser/view/session_rename_sheet.h"
#include "browser/view/session_transcript_sheet.h"
#include "browser/view/sessions_header.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/url_opener.h"
#include "kit/text/outside_text.h"

SessionsView::SessionsView(SessionsStore* store, ChannelManager* channel, ConflictDetector& conflicts, Hooks hooks,
                           SessionAdvisor* advisor, QWidget* parent)
    : QWidget(parent), store_(store), hooks_(std::move(hooks)), advisor_(advisor ? advisor : new SessionAdvisor()) {
  setObjectName(QStringLiteral("sessions.view"));
  advisor_->setParent(this);
  if (!hooks_.openFolder) hooks_.openFolder = [](const QString& folder) { UrlOpener::open(QUrl::fromLocalFile(folder)); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  if (hooks_.width) {
    setFixedWidth(*hooks_.width);
    layout->addWidget(panelTitle());
  }
  header_ = new SessionsHeader(store_, channel, this);
  layout->addWidget(header_);
  chipScroll_ = new QScrollArea(this);
  chipScroll_->setFrameShape(QFrame::NoFrame);
  chipScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipScroll_->setWidgetResizable(true);
  chipScroll_->setFixedHeight(28);
  layout->addWidget(chipScroll_);
  pending_ = new QLabel(this);
  pending_->setObjectName(QStringLiteral("sessions.pending"));
  pending_->setTextFormat(Qt::PlainText);
  pending_->setFont(DisplayFonts::system(11));
  pending_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 6px 8px; }")
                              .arg(Theme::Colors::cancel().name(),
                                   Theme::withOpacity(Theme::Colors::cancel(), 0.12).name(QColor::HexArgb)));
  layout->addWidget(pending_);
  SessionCardView::Actions actions;
  actions.rename = [this](const SessionCard& card) { rename(card); };
  actions.toggleHidden = [this](const SessionCard& card) { if (store_) store_->toggleHidden(card.sessionId); };
  actions.toggleFavorite = [this](const SessionCard& card) { if (store_) store_->toggleFavorite(card); };
  actions.analyze = [this](const SessionCard& card) { analyze(card); };
  actions.openTranscript = [this](const SessionCard& card) { openTranscript(card); };
  if (hooks_.openInCockpit) actions.openInCockpit = hooks_.openInCockpit;
  actions.openFolder = hooks_.openFolder;
  actions.drop = [this](const SessionCard& target, const QString& text) { return drop(target, text); };
  actions.dropHover = [this](const QString& id, bool over) { setDropTarget(id, over); };
  content_ = new QStackedWidget(this);
  grid_ = new SessionGrid(actions, conflicts, content_);
  empty_ = new QLabel(content_);
  empty_->setObjectName(QStringLiteral("sessions.empty"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(120);
  empty_->setFont(DisplayFonts::system(12));
  empty_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Theme::Colors::textTertiary().name()));
  content_->addWidget(grid_);
  content_->addWidget(empty_);
  layout->addWidget(content_, 1);
  if (hooks_.width) grid_->setMaximumHeight(520);
  connect(store_, &SessionsStore::cardsChanged, this, &SessionsView::showCards);
  connect(store_, &SessionsStore::loadingHistoryChanged, this, &SessionsView::showCards);
  connect(store_, &SessionsStore::projectsChanged, this, &SessionsView::buildChips);
  connect(store_, &SessionsStore::choicesChanged, this, &SessionsView::buildChips);
  connect(store_, &SessionsStore::pendingChanged, this, &SessionsView::showPending);
  connect(&conflicts, &ConflictDetector::refreshed, grid_, &SessionGrid::refreshConflicts);
  connect(header_, &SessionsHeader::changed, this, &SessionsView::logLayout);
  buildChips();
  showCards();
  showPending();
}

QWidget* SessionsView::panelTitle() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(localized(QStringLiteral("Sessions Title")), row);
  title->setFont(DisplayFonts::system(15, QFont::DemiBold));
  layout->addWidget(title, 1);
  if (hooks_.onClose) {
    auto* close = new QPushButton(QStringLiteral("\u2715"), row);
    close->setObjectName(QStringLiteral("sessions.close"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { if (hooks_.onClose) hooks_.onClose(); });
    layout->addWidget(close);
  }
  return row;
}

QList<QPushButton*> SessionsView::chipButtons() const {
  return chips_ ? chips_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly) : QList<QPushButton*>{};
}

void SessionsView::buildChips() {
  if (!store_) return;
  const QStringList& projects = store_->projects();
  chipScroll_->setVisible(projects.size() >= 2);
  auto* row = new QWidget(chipScroll_);
  row->setObjectName(QStringLiteral("sessions.chips"));
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(4);
  const auto addChip = [&](const QString& title, bool active, std::optional<QString> choose) {
    auto* chip = new QPushButton(title, row);
    chip->setCheckable(true);
    chip->setChecked(active);
    chip->setFont(DisplayFonts::system(11, active ? QFont::DemiBold : QFont::Normal));
    const QColor text = active ? Theme::Colors::onTint() : Theme::Colors::textSecondary();
    const QColor fill = active ? Theme::Colors::accent() : Theme::Colors::rowFill();
    chip->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                       " padding: 4px 8px; }")
                            .arg(text.name(), fill.name(QColor::HexArgb)));
    connect(chip, &QPushButton::clicked, this, [this, choose] { if (store_) store_->setProject(choose); });
    layout->addWidget(chip);
  };
  const std::optional<QString>& chosen = store_->project();
  addChip(localized(QStringLiteral("Sessions Project All")), !chosen, std::nullopt);
  for (const QString& project : projects) {
    const bool active = chosen == project;
    addChip(OutsideText::oneLine(project, 120), active, active ? std::nullopt : std::optional(project));
  }
  layout->addStretch(1);
  // The old row goes later: one of its chips may be emitting the click that brought us here.
  if (QWidget* old = chipScroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  chipScroll_->setWidget(row);
  chips_ = row;
}

void SessionsView::showCards() {
  if (!store_) return;
  const QList<SessionCard>& cards = store_->cards();
  grid_->setCards(cards);
  if (cards.size() != shownCount_) {
    const bool first = shownCount_ == 0 && !isVisible();
    shownCount_ = cards.size();
    if (!first && hooks_.onContentResized) hooks_.onContentResized();
  }
  empty_->setText(localized(store_->loadingHistory() ? QStringLiteral("Sessions Loading") : QStringLiteral("Sessions Empty")));
  content_->setCurrentWidget(cards.isEmpty() ? static_cast<QWidget*>(empty_) : grid_);
  logLayout();
}

void SessionsView::showPending() {
  if (!store_) return;
  const qsizetype count = store_->pending().size();
  pending_->setVisible(count > 0);
  pending_->setText(QStringLiteral("\u270B ") + localizedFormat(QStringLiteral("Sessions Pending Trust"), {QString::number(count)}));
}

void SessionsView::present(QDialog* sheet) {
  if (sheet_) sheet_->close();
  sheet_ = sheet;
  sheet->open();
}

void SessionsView::rename(const SessionCard& card) { present(new SessionRenameSheet(card, store_, this)); }

void SessionsView::analyze(const SessionCard& card) {
  if (!card.usage) return;
  auto* sheet = new SessionAnalyzeSheet(card, advisor_, this);
  QPointer<SessionAdvisor> advisor(advisor_);
  connect(sheet, &QDialog::finished, this, [advisor] { if (advisor) advisor->reset(); });
  present(sheet);
  advisor_->advise(*card.usage, false);
}

void SessionsView::openTranscript(const SessionCard& card) {
  const QList<TranscriptMessage> messages = store_ ? store_->peeks().value(card.sessionId) : QList<TranscriptMessage>{};
  present(new SessionTranscriptSheet(card, messages, {}, this));
}

bool SessionsView::drop(const SessionCard& target, const QString& text) {
  if (!store_ || text.isEmpty()) return false;
  const QString first = text.section(u'\n', 0, 0).trimmed();
  if (first == target.sessionId) return false;
  const QList<SessionCard>& cards = store_->cards();
  const auto origin = std::find_if(cards.cbegin(), cards.cend(), [&](const SessionCard& c) { return c.sessionId == first; });
  if (origin == cards.cend()) return false;
  present(new SessionComposeSheet(DropPair{*origin, target}, this));
  return true;
}

void SessionsView::setDropTarget(const QString& sessionId, bool over) {
  if (over)
    dropTarget_ = sessionId;
  else if (dropTarget_ == sessionId)
    dropTarget_.reset();
  grid_->setDropTarget(dropTarget_);
}

void SessionsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (store_) store_->start();
  QTimer::singleShot(0, this, &SessionsView::logLayout);
}

void SessionsView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (store_) store_->stop();
}

// The first cards' centres, names and menu buttons on screen, and the header's channel buttons,
// for desktop tests to find, drag and click.
void SessionsView::logLayout() {
  if (!isVisible() || !store_) return;
  const auto centre = [](const QWidget* widget, const QRect& rect) {
    const QPoint at = widget->mapToGlobal(rect.center());
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
  };
  DebugLog::Fields fields{{QStringLiteral("cards"), QString::number(store_->cards().size())}};
  const QList<SessionCard>& cards = store_->cards();
  for (qsizetype i = 0; i < std::min<qsizetype>(cards.size(), 6); ++i) {
    SessionCardView* view = grid_->cardView(cards[i].sessionId);
    if (!view) continue;
    fields.append({QStringLiteral("card%1").arg(i), centre(view, view->rect())});
    fields.append({QStringLiteral("name%1").arg(i), OutsideText::oneLine(cards[i].displayName(), 80)});
    fields.append({QStringLiteral("menu%1").arg(i), centre(view, view->menuRect())});
  }
  if (QPushButton* launch = header_->launchButton()) fields.append({QStringLiteral("launch"), centre(launch, launch->rect())});
  if (QPushButton* install = header_->installButton()) {
    fields.append({QStringLiteral("install"), centre(install, install->rect())});
    fields.append({QStringLiteral("installText"), install->text()});
  }
  // Only what moved or changed is written: a tick that changes a card's figures logs nothing.
  if (fields == lastLogged_) return;
  lastLogged_ = fields;
  DebugLog::event(QStringLiteral("sessions_view"), fields);
}
