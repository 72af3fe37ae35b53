// The broadcast sheet's target half: the search field and the three filter menus, the removable
// filter tags, the selection toolbar and the grouped list of cards.
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "cockpit/view/walkie_talkie_sheet.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/symbol_view.h"
#include "kit/text/outside_text.h"

QWidget* WalkieTalkieSheet::buildFilterRow() {
  auto* row = new QWidget(this);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  line->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 11, Theme::Colors::textTertiary, row));
  search_ = new QLineEdit(row);
  search_->setObjectName(QStringLiteral("walkieSearch"));
  search_->setFont(DisplayFonts::system(11));
  search_->setPlaceholderText(localized(QStringLiteral("Walkie Search Placeholder")));
  search_->setFrame(false);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    model_.query = text;
    relist();
  });
  line->addWidget(search_, 1);
  projectMenu_ = filterMenu(QStringLiteral("Walkie Filter Project"));
  connect(projectMenu_->menu(), &QMenu::aboutToShow, this, &WalkieTalkieSheet::fillProjectMenu);
  workspaceMenu_ = filterMenu(QStringLiteral("Walkie Filter Workspace"));
  connect(workspaceMenu_->menu(), &QMenu::aboutToShow, this, &WalkieTalkieSheet::fillWorkspaceMenu);
  teamMenu_ = filterMenu(QStringLiteral("Walkie Filter Team"));
  connect(teamMenu_->menu(), &QMenu::aboutToShow, this, &WalkieTalkieSheet::fillTeamMenu);
  for (QToolButton* menu : {projectMenu_, workspaceMenu_, teamMenu_}) line->addWidget(menu);
  return row;
}

QToolButton* WalkieTalkieSheet::filterMenu(const QString& titleKey) {
  // The face never shows the current choice: the tags below the row do.
  auto* button = new QToolButton(this);
  button->setText(localized(titleKey));
  button->setFont(DisplayFonts::system(10));
  button->setPopupMode(QToolButton::InstantPopup);
  button->setMenu(new QMenu(button));
  button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; padding: 3px 8px; }")
                            .arg(Theme::Colors::rowFill().name(QColor::HexArgb)));
  return button;
}

namespace {

void addChoice(QMenu* menu, const QString& text, std::function<void()> choose) {
  // Project, folder and team names are outside text: an "&" must not become a shortcut.
  QAction* action = menu->addAction(OutsideText::oneLine(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
  QObject::connect(action, &QAction::triggered, menu, std::move(choose));
}

}  // namespace

void WalkieTalkieSheet::fillProjectMenu() {
  QMenu* menu = projectMenu_->menu();
  menu->clear();
  auto choose = [this](std::optional<QString> id) { return [this, id] { model_.chooseProject(id); refresh(); }; };
  addChoice(menu, localized(QStringLiteral("Walkie Filter All")), choose(std::nullopt));
  for (const WorkspaceProject& project : model_.availableProjects(model_.allRows()))
    addChoice(menu, project.name, choose(project.id));
}

void WalkieTalkieSheet::fillWorkspaceMenu() {
  QMenu* menu = workspaceMenu_->menu();
  menu->clear();
  auto choose = [this](std::optional<QString> path) { return [this, path] { model_.chooseWorkspace(path); refresh(); }; };
  addChoice(menu, localized(QStringLiteral("Walkie Filter All")), choose(std::nullopt));
  for (const WalkieTalkieModel::WorkspaceOption& option : model_.availableWorkspaces(model_.allRows()))
    addChoice(menu, option.name, choose(option.path));
}

void WalkieTalkieSheet::fillTeamMenu() {
  QMenu* menu = teamMenu_->menu();
  menu->clear();
  auto choose = [this](WalkieTeamFilter filter) { return [this, filter] { model_.chooseTeam(filter); refresh(); }; };
  addChoice(menu, localized(QStringLiteral("Walkie Filter All")), choose(WalkieTeamFilter::all()));
  addChoice(menu, localized(QStringLiteral("Walkie Filter Ungrouped")), choose(WalkieTeamFilter::ungrouped()));
  for (const WorkGroup& group : model_.availableTeams(model_.allRows()))
    addChoice(menu, group.name, choose(WalkieTeamFilter::team(group.id)));
}

QWidget* WalkieTalkieSheet::buildToolbar() {
  auto* bar = new QWidget(this);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  selectAll_ = new QPushButton(localized(QStringLiteral("Walkie Select All")), bar);
  selectAll_->setObjectName(QStringLiteral("walkieSelectAll"));
  selectAll_->setFlat(true);
  selectAll_->setAutoDefault(false);
  PlainLabel::setTextColor(selectAll_, Theme::Colors::accent());
  connect(selectAll_, &QPushButton::clicked, this, [this] {
    model_.selectAllVisible();
    refresh();
  });
  deselectAll_ = new QPushButton(localized(QStringLiteral("Walkie Deselect All")), bar);
  deselectAll_->setObjectName(QStringLiteral("walkieDeselectAll"));
  deselectAll_->setFlat(true);
  deselectAll_->setAutoDefault(false);
  PlainLabel::setTextColor(deselectAll_, Theme::Colors::textSecondary());
  connect(deselectAll_, &QPushButton::clicked, this, [this] {
    model_.selected.clear();
    refresh();
  });
  for (QPushButton* button : {selectAll_, deselectAll_}) {
    button->setFont(DisplayFonts::system(10.5));
    row->addWidget(button);
  }
  row->addStretch(1);
  count_ = PlainLabel::create(bar, DisplayFonts::system(10));
  count_->setObjectName(QStringLiteral("walkieCount"));
  PlainLabel::setTextColor(count_, Theme::Colors::textTertiary());
  row->addWidget(count_);
  return bar;
}

void WalkieTalkieSheet::refresh() {
  if (!store_) return;
  // Building the rows reads each card's project and folder: the costly part of a refresh.
  rows_ = model_.allRows();
  relist();
}

void WalkieTalkieSheet::relist() {
  if (!store_) return;
  const QList<WalkieRow> visible = model_.visibleRows(rows_);
  workspaceMenu_->setEnabled(model_.workspaceMenuEnabled(rows_));
  refreshTags(rows_);
  selectAll_->setEnabled(!visible.isEmpty());
  refreshList(visible);
  refreshButtons();
}

QWidget* WalkieTalkieSheet::buildTagStrip() {
  // One tag per filter, made once in the strip's order and shown while its filter is in force: a
  // keystroke in the search field only changes the search tag's text.
  tags_ = new QWidget(this);
  tags_->setObjectName(QStringLiteral("walkieTags"));
  auto* row = new QHBoxLayout(tags_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  QColor fill = Theme::Colors::accent();
  fill.setAlphaF(0.14);
  const std::function<void()> removes[] = {[this] { search_->clear(); },
                                           [this] { model_.chooseProject(std::nullopt); },
                                           [this] { model_.chooseWorkspace(std::nullopt); },
                                           [this] { model_.chooseTeam(WalkieTeamFilter::all()); }};
  for (size_t index = 0; index < tagViews_.size(); ++index) {
    auto* tag = new QWidget(tags_);
    tag->setObjectName(QStringLiteral("walkieTag"));
    tag->setStyleSheet(QStringLiteral("#walkieTag { background: %1; border-radius: 9px; }").arg(fill.name(QColor::HexArgb)));
    auto* line = new QHBoxLayout(tag);
    line->setContentsMargins(8, 2, 4, 2);
    line->setSpacing(4);
    tagTexts_[index] = PlainLabel::create(tag, DisplayFonts::system(10.5));
    line->addWidget(tagTexts_[index]);
    auto* close = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Walkie Filter Remove")), tag);
    close->setObjectName(QStringLiteral("walkieTagRemove"));
    close->onClick = [this, remove = removes[index]] {
      remove();
      refresh();
    };
    line->addWidget(close);
    row->addWidget(tag);
    tag->hide();
    tagViews_[index] = tag;
  }
  row->addStretch(1);
  tags_->hide();
  return tags_;
}

void WalkieTalkieSheet::refreshTags(const QList<WalkieRow>& all) {
  tags_->setVisible(model_.hasActiveFilters());
  // Each label is read only while its filter is in force.
  auto show = [this](size_t index, bool inForce, const char* formatKey, const std::function<QString()>& label) {
    if (inForce) tagTexts_[index]->setText(OutsideText::oneLine(localizedFormat(QString::fromLatin1(formatKey), {label()})));
    tagViews_[index]->setVisible(inForce);
  };
  show(0, !model_.trimmedQuery().isEmpty(), "Walkie Filter Tag Search", [this] { return model_.trimmedQuery(); });
  show(1, model_.projectFilter.has_value(), "Walkie Filter Tag Project", [this] { return model_.projectLabel(); });
  show(2, model_.workspaceFilter.has_value(), "Walkie Filter Tag Workspace", [&] { return model_.workspaceLabel(all); });
  show(3, model_.teamFilter.kind != WalkieTeamFilter::Kind::all, "Walkie Filter Tag Team",
       [this] { return model_.teamLabel(); });
}

void WalkieTalkieSheet::refreshList(const QList<WalkieRow>& visible) {
  // The list places widgets only for the entries on screen; a project with one folder draws no
  // folder heading unless other projects are listed.
  using Entry = WalkieTalkieListView::Entry;
  QList<Entry> entries;
  const QList<WalkieProjectSection> sections = visible.isEmpty() ? QList<WalkieProjectSection>{} : model_.groupedSections(visible);
  for (const WalkieProjectSection& section : sections) {
    entries.append(Entry{Entry::Kind::project, {}, section.title, {}});
    const bool folderHeadings = section.workspaces.size() > 1 || sections.size() > 1;
    for (const WalkieWorkspaceSection& folder : section.workspaces) {
      if (folderHeadings) entries.append(Entry{Entry::Kind::folder, {}, folder.title, {}});
      for (const WalkieRow& row : folder.rows) entries.append(Entry{Entry::Kind::row, row.id, row.title, row.subtitle});
    }
  }
  list_->present(entries, model_.selected);
}
