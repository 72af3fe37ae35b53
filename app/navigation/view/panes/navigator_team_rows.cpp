#include "navigation/view/panes/navigator_team_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include "card/cockpit_program.h"
#include "cockpit/card_titles.h"
#include "teams/team_vaults.h"
#include "teams/teams_sidebar_actions.h"
#include "teams/view/group_palette_popup.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "navigation/view/menus/navigator_menu_filler.h"
#include "navigation/view/navigator_disclosure.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/panes/team_row_content.h"
#include "navigation/view/panes/team_row_drop_filter.h"
#include "kit/widgets/session_program_icon.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "kit/text/outside_text.h"

namespace {

constexpr int kTeamPaneRowHeight = 26;

// A member's live dot: 5 points, green when live, in a 15-point slot.
class MemberLiveDot : public QWidget {
 public:
  MemberLiveDot(bool live, QWidget* parent) : QWidget(parent), live_(live) {
    setFixedSize(15, 20);
    setObjectName(QStringLiteral("memberDot"));
    setProperty("live", live);
  }
  void setLive(bool live) {
    if (live == live_) return;
    live_ = live;
    setProperty("live", live);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(live_ ? Theme::Colors::liveGreen() : Theme::Colors::textTertiary());
    p.drawEllipse(QRectF(5, 7.5, 5, 5));
  }

 private:
  bool live_;
};

QWidget* teamPaneLine(std::initializer_list<QWidget*> parts) {
  auto* line = new QWidget;
  auto* row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  for (QWidget* part : parts) row->addWidget(part, qobject_cast<QLabel*>(part) ? 1 : 0);
  return line;
}

QLabel* teamPaneTitle(const QString& text, int size) {
  QLabel* label = PlainLabel::create(nullptr, DisplayFonts::system(size));
  label->setText(text);
  label->setObjectName(QStringLiteral("rowTitle"));
  return label;
}

}  // namespace

NavigatorTeamRows::NavigatorTeamRows(const NavigatorCockpitParts& cockpit, QSet<QString>& expandedTeams,
                                     QWidget* host)
    : cockpit_(cockpit),
      expandedTeams_(expandedTeams),
      host_(host),
      actions_(cockpit, expandedTeams),
      guard_(std::make_unique<QObject>()) {}

NavigatorTeamRows::~NavigatorTeamRows() = default;

void NavigatorTeamRows::changed() {
  if (onStateChanged) onStateChanged();
}

std::optional<NavigatorPaneRow> NavigatorTeamRows::paneRow(const NavigatorRow& row) {
  switch (row.kind) {
    case NavigatorRowKind::favoriteItem: return favoriteRow(row);
    case NavigatorRowKind::team: return teamRow(row);
    case NavigatorRowKind::teamMember: return memberRow(row);
    default: return std::nullopt;
  }
}

NavigatorPaneRow NavigatorTeamRows::favoriteRow(const NavigatorRow& row) {
  const QString shown = CardTitles::displayName(row.favoriteKey, row.title);
  NavigatorRowChrome chrome;
  chrome.id = row.id;
  chrome.isFavorite = true;
  chrome.hintTitle = shown;
  chrome.hint = TeamRowLook::favoriteFolder(row);
  chrome.actions.push_back({QStringLiteral("unfav:") + row.id, QStringLiteral("star.slash"), QString(), std::nullopt,
                            [this, row] { actions_.unfavorite(row); }});
  chrome.showsMenu = true;
  chrome.height = kTeamPaneRowHeight;
  chrome.onTap = [this, row] { actions_.openFavorite(row); };
  const NavigatorMenuBuilder menu = [this, row](QMenu& into) {
    if (!row.favoriteKey) return;
    into.addAction(localized(QStringLiteral("Session Unfavorite")), [this, row] { actions_.unfavorite(row); });
  };
  const CockpitProgram program = row.favoriteIsShell ? CockpitProgram::shell() : CockpitProgram::agent();
  return {row.id,
          [chrome, menu, program, shown, shell = row.favoriteIsShell] {
            auto* icon = new SessionProgramIcon(program.isShell(), shell ? 12 : 13);
            icon->setFixedWidth(15);
            return new NavigatorRowView(chrome, teamPaneLine({icon, teamPaneTitle(shown, 12)}), menu);
          },
          [chrome, menu, shown](QWidget* widget) {
            auto* view = static_cast<NavigatorRowView*>(widget);
            if (auto* title = view->content()->findChild<QLabel*>(QStringLiteral("rowTitle"))) title->setText(shown);
            view->setChrome(chrome);
            view->setMenu(menu);
          },
          kTeamPaneRowHeight};
}

TeamRowLook NavigatorTeamRows::lookOf(const NavigatorRow& row) const {
  TeamRowLook look;
  look.row = row;
  const std::optional<WorkGroup> team =
      row.teamId && cockpit_.stores ? cockpit_.stores->groups.groupWithId(*row.teamId) : std::nullopt;
  look.crossProject = team && cockpit_.stores->groups.scope(*team) == WorkGroupStore::Scope::crossProject;
  look.colorHex = team ? team->colorHex : std::nullopt;
  look.hasWorkspaces = team && !team->workspaces.isEmpty();
  look.hint = TeamRowLook::teamHint(team, look.crossProject, row.childCount);
  look.expanded = row.teamId && expandedTeams_.contains(*row.teamId);
  look.isDropTarget = row.teamId && dropTargetTeamId_ == row.teamId;
  look.isRenaming = row.teamId && renameTeamId_ == row.teamId;
  look.isColorPicking = team && colorPickingTeamId_ == row.teamId;
  return look;
}

NavigatorPaneRow NavigatorTeamRows::teamRow(const NavigatorRow& row) {
  const TeamRowLook look = lookOf(row);
  NavigatorRowChrome chrome;
  chrome.id = row.id;
  chrome.isSelected = look.isDropTarget;
  chrome.hintTitle = row.title;
  chrome.hint = look.hint;
  chrome.meta = QString::number(row.childCount);
  const QString teamId = row.teamId.value_or(QString());
  chrome.actions.push_back({QStringLiteral("rename:") + row.id, QStringLiteral("pencil"),
                            localized(QStringLiteral("Teams Rename")), std::nullopt,
                            [this, teamId] { startRename(teamId); }});
  chrome.showsMenu = true;
  chrome.height = kTeamPaneRowHeight;
  chrome.onTap = [this, teamId] {
    if (teamId.isEmpty()) return;
    if (!expandedTeams_.remove(teamId)) expandedTeams_.insert(teamId);
    changed();
  };
  const NavigatorMenuBuilder menu = teamMenu(teamId);
  const auto apply = [this, chrome, menu, look, teamId](NavigatorRowView* view) {
    auto* content = static_cast<TeamRowContent*>(view->content());
    content->onSwatch = [this, teamId, content] { openPalette(teamId, content->swatch()); };
    content->onSubmit = [this](const QString& draft) { submitRename(draft); };
    content->onCancel = [this] { cancelRename(); };
    content->apply(look, renameTeamDraft_);
    view->setChrome(chrome);
    view->setMenu(menu);
    shown_.insert(look.row.id, look);
  };
  return {row.id,
          [this, chrome, menu, apply, teamId] {
            auto* view = new NavigatorRowView(chrome, new TeamRowContent, menu);
            auto* drops = new TeamRowDropFilter(view);
            drops->onTargeted = [this, teamId](bool targeted) {
              const std::optional<QString> next = targeted ? std::optional<QString>(teamId) : std::nullopt;
              if (next == dropTargetTeamId_) return;
              dropTargetTeamId_ = next;
              changed();
            };
            drops->onDrop = [this, teamId](const QStringList& items) {
              const bool taken = actions_.dropSessions(items, teamId);
              if (taken) changed();
              return taken;
            };
            apply(view);
            return view;
          },
          [this, apply, look](QWidget* widget) {
            const auto kept = shown_.constFind(look.row.id);
            if (kept != shown_.cend() && *kept == look) return;
            apply(static_cast<NavigatorRowView*>(widget));
          },
          kTeamPaneRowHeight};
}

NavigatorPaneRow NavigatorTeamRows::memberRow(const NavigatorRow& row) {
  NavigatorRowChrome chrome;
  chrome.id = row.id;
  chrome.depth = static_cast<int>(row.depth);
  chrome.isMuted = row.isMuted;
  chrome.hintTitle = row.title;
  chrome.hint = TeamRowLook::memberHint(row);
  chrome.height = kTeamPaneRowHeight;
  const bool recorded = row.memberSessionId && row.memberCwd;
  if (recorded && !row.memberIsLive)
    chrome.actions.push_back({QStringLiteral("reopen:") + row.id, QStringLiteral("play"),
                              localized(QStringLiteral("Teams Reopen")), std::nullopt, [this, row] {
                                actions_.reopenMember(*row.memberSessionId, *row.memberCwd, row.title);
                              }});
  if (recorded)
    chrome.actions.push_back({QStringLiteral("detach:") + row.id, QStringLiteral("minus"),
                              localized(QStringLiteral("Teams Remove From Team")), std::nullopt,
                              [this, row] { actions_.removeMember(row); }});
  chrome.onTap = [this, row] { actions_.revealMember(row); };
  const auto content = [row] {
    auto* chevron = new NavigatorDisclosure(false, true, {});
    auto* dot = new MemberLiveDot(row.memberIsLive, nullptr);
    auto* icon = new SessionProgramIcon(false, 13);
    auto* folder = teamPaneTitle(row.subtitle.value_or(QString()), 10);
    folder->setObjectName(QStringLiteral("memberFolder"));
    QPalette tertiary = folder->palette();
    tertiary.setColor(QPalette::WindowText, Theme::Colors::textTertiary());
    folder->setPalette(tertiary);
    folder->setVisible(row.subtitle.has_value());
    QLabel* name = teamPaneTitle(row.title, 12);
    QWidget* line = teamPaneLine({chevron, dot, icon, name, folder});
    static_cast<QHBoxLayout*>(line->layout())->setStretchFactor(folder, 0);
    return line;
  };
  return {row.id, [chrome, content] { return new NavigatorRowView(chrome, content(), {}); },
          [chrome, row](QWidget* widget) {
            auto* view = static_cast<NavigatorRowView*>(widget);
            QWidget* line = view->content();
            if (auto* dot = line->findChild<QWidget*>(QStringLiteral("memberDot")))
              static_cast<MemberLiveDot*>(dot)->setLive(row.memberIsLive);
            if (auto* name = line->findChild<QLabel*>(QStringLiteral("rowTitle"))) name->setText(row.title);
            if (auto* folder = line->findChild<QLabel*>(QStringLiteral("memberFolder"))) {
              folder->setText(row.subtitle.value_or(QString()));
              folder->setVisible(row.subtitle.has_value());
            }
            view->setChrome(chrome);
          },
          kTeamPaneRowHeight};
}

NavigatorMenuBuilder NavigatorTeamRows::teamMenu(const QString& teamId) {
  return [this, teamId](QMenu& menu) {
    if (!cockpit_.stores) return;
    const std::optional<WorkGroup> team = cockpit_.stores->groups.groupWithId(teamId);
    if (!team) return;
    menu.addAction(localized(QStringLiteral("Teams Rename")), [this, teamId] { startRename(teamId); })
        ->setObjectName(QStringLiteral("teamRename"));
    const QList<EnvVault>& vaults = cockpit_.stores->vaults.vaults();
    const QList<EnvVault> candidates = TeamVaults::candidates(vaults);
    if (!candidates.isEmpty()) {
      QMenu* sub = menu.addMenu(localized(QStringLiteral("Team Vaults Menu")));
      sub->menuAction()->setObjectName(QStringLiteral("teamVaults"));
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub] { NavigatorMenuFiller::logShown(*sub); });
      for (const EnvVault& vault : candidates) {
        QAction* toggle = sub->addAction(OutsideText::menuText(vault.name));
        toggle->setObjectName(QStringLiteral("vault:") + vault.id);
        toggle->setCheckable(true);
        toggle->setChecked(TeamVaults::isOn(*team, vault.id));
        QObject::connect(toggle, &QAction::toggled, sub, [this, teamId, vault](bool on) {
          const std::optional<WorkGroup> now = cockpit_.stores->groups.groupWithId(teamId);
          if (now) TeamsSidebarActions::toggleVault(cockpit_.stores->groups, *now, vault, on,
                                                    cockpit_.stores->vaults.vaults());
        });
      }
    }
    menu.addSeparator();
    menu.addAction(localized(QStringLiteral("Teams Delete")), [this, teamId] { actions_.deleteTeam(teamId); })
        ->setObjectName(QStringLiteral("teamDelete"));
    NavigatorMenuFiller::logShown(menu);
  };
}

void NavigatorTeamRows::startRename(const QString& teamId) {
  if (!cockpit_.stores) return;
  const std::optional<WorkGroup> team = cockpit_.stores->groups.groupWithId(teamId);
  if (!team) return;
  renameTeamDraft_ = team->name;
  renameTeamId_ = teamId;
  changed();
}

void NavigatorTeamRows::submitRename(const QString& draft) {
  if (!renameTeamId_) return;
  renameTeamDraft_ = draft;
  const QString id = *renameTeamId_;
  renameTeamId_.reset();
  // The store's name rule keeps the old name for a blank one.
  if (cockpit_.stores) cockpit_.stores->groups.rename(id, draft);
  changed();
}

void NavigatorTeamRows::cancelRename() {
  if (!renameTeamId_) return;
  renameTeamId_.reset();
  changed();
}

void NavigatorTeamRows::openPalette(const QString& teamId, QWidget* swatch) {
  if (!cockpit_.stores || !swatch) return;
  const std::optional<WorkGroup> team = cockpit_.stores->groups.groupWithId(teamId);
  if (!team) return;
  colorPickingTeamId_ = teamId;
  auto* palette = new GroupPalettePopup(cockpit_.stores->groups, teamId, team->colorHex, host_);
  palette->setAttribute(Qt::WA_NoMouseReplay);
  QObject::connect(palette, &QObject::destroyed, guard_.get(), [this, teamId] {
    if (colorPickingTeamId_ != teamId) return;
    colorPickingTeamId_.reset();
    changed();
  });
  changed();
  palette->popUpBelow(swatch->mapToGlobal(QPoint(0, swatch->height())));
}
