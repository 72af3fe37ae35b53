#include "scm/pull_request/view/pull_request_sheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "kit/url_opener.h"
#include "kit/widgets/icon_button.h"
#include "kit/widgets/plain_label.h"
#include "scm/git_status_queries.h"
#include "scm/pull_request/pull_request_creation.h"
#include "scm/pull_request/pull_request_helper.h"
#include "worktrees/git_tool_runner.h"
#include "kit/text/outside_text.h"

namespace {

QLabel* prLabel(QWidget* parent, const QString& key, qreal size, QFont::Weight weight, const QColor& color) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size, weight));
  PlainLabel::setTextColor(label, color);
  label->setText(localized(key));
  return label;
}

QWidget* labelled(QWidget* parent, const QString& key, QWidget* field) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(prLabel(box, key, 11, QFont::Medium, Theme::Colors::textSecondary()));
  column->addWidget(field);
  return box;
}

struct Lookup {
  std::optional<QString> branch;
  bool origin = false;
  QString base;
  std::optional<QString> url;
};

// The searched places for `gh`, "~"-shortened, for the line that says it is missing.
QString ghPlaces() {
  QStringList places;
  for (const QString& candidate : PullRequestHelper::ghCandidates()) places.append(Paths::tildeShortened(candidate));
  return places.join(QStringLiteral(", "));
}

}  // namespace

PullRequestSheet::PullRequestSheet(const QString& worktreePath, const QString& suggestedTitle, QObject* outcomeContext,
                                   Toast toast, QWidget* parent)
    : QDialog(parent),
      worktreePath_(worktreePath),
      suggestedTitle_(suggestedTitle),
      outcomeContext_(outcomeContext),
      toast_(std::move(toast)) {
  setObjectName(QStringLiteral("pullRequestSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(localized(QStringLiteral("Source Control PR Title Sheet")));
  setMinimumSize(480, 420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  column->addWidget(buildHeader());
  column->addWidget(buildBanner());
  missing_ = prLabel(this, QString(), 11, QFont::Normal, Theme::Colors::deny());
  missing_->setObjectName(QStringLiteral("prMissing"));
  missing_->setWordWrap(true);
  missing_->hide();
  column->addWidget(missing_);
  column->addWidget(buildBranches());
  title_ = new QLineEdit(this);
  title_->setObjectName(QStringLiteral("prTitle"));
  title_->setFont(DisplayFonts::system(11));
  title_->setPlaceholderText(localized(QStringLiteral("Source Control PR Title Placeholder")));
  column->addWidget(labelled(this, QStringLiteral("Source Control PR Title Field"), title_));
  body_ = new QPlainTextEdit(this);
  body_->setObjectName(QStringLiteral("prBody"));
  body_->setFont(DisplayFonts::system(11));
  body_->setMinimumHeight(120);
  body_->setTabChangesFocus(true);
  column->addWidget(labelled(this, QStringLiteral("Source Control PR Body"), body_), 1);
  pushFirst_ = new QCheckBox(localized(QStringLiteral("Source Control PR Push First")), this);
  pushFirst_->setObjectName(QStringLiteral("prPushFirst"));
  pushFirst_->setFont(DisplayFonts::system(11));
  pushFirst_->setChecked(true);
  column->addWidget(pushFirst_);
  column->addWidget(buildFooter());
  connect(title_, &QLineEdit::textChanged, this, &PullRequestSheet::refreshControls);
  refreshControls();
}

QWidget* PullRequestSheet::buildHeader() {
  auto* header = new QWidget(this);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(prLabel(header, QStringLiteral("Source Control PR Title Sheet"), 14, QFont::DemiBold,
                           Theme::Colors::textPrimary()));
  texts->addWidget(prLabel(header, QStringLiteral("Source Control PR Subtitle"), 11, QFont::Normal,
                           Theme::Colors::textSecondary()));
  row->addLayout(texts);
  row->addStretch(1);
  auto* close = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Close")), header);
  close->setObjectName(QStringLiteral("prClose"));
  close->onClick = [this] { reject(); };
  row->addWidget(close, 0, Qt::AlignTop);
  return header;
}

QWidget* PullRequestSheet::buildBanner() {
  banner_ = new QWidget(this);
  banner_->setObjectName(QStringLiteral("prExists"));
  banner_->setAutoFillBackground(true);
  QPalette palette = banner_->palette();
  palette.setColor(QPalette::Window, Theme::withOpacity(Theme::Colors::rowFill(), 0.45));
  banner_->setPalette(palette);
  auto* row = new QHBoxLayout(banner_);
  row->setContentsMargins(8, 8, 8, 8);
  row->setSpacing(8);
  row->addWidget(prLabel(banner_, QStringLiteral("Source Control PR Exists"), 11, QFont::Normal,
                         Theme::Colors::textSecondary()));
  row->addStretch(1);
  open_ = new QPushButton(localized(QStringLiteral("Source Control PR Open")), banner_);
  open_->setObjectName(QStringLiteral("prOpen"));
  open_->setAutoDefault(false);
  connect(open_, &QPushButton::clicked, this, [this] {
    if (existingURL_) UrlOpener::open(QUrl(*existingURL_));
  });
  row->addWidget(open_);
  banner_->hide();
  return banner_;
}

QWidget* PullRequestSheet::buildBranches() {
  auto* branches = new QWidget(this);
  auto* row = new QHBoxLayout(branches);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  head_ = PlainLabel::create(branches, DisplayFonts::monospaced(11));
  head_->setObjectName(QStringLiteral("prHead"));
  head_->setText(QStringLiteral("—"));
  row->addWidget(labelled(branches, QStringLiteral("Source Control PR Head"), head_));
  row->addStretch(1);
  base_ = new QLineEdit(QStringLiteral("main"), branches);
  base_->setObjectName(QStringLiteral("prBase"));
  base_->setPlaceholderText(QStringLiteral("main"));
  base_->setFont(DisplayFonts::monospaced(11));
  QWidget* baseBox = labelled(branches, QStringLiteral("Source Control PR Base"), base_);
  baseBox->setMaximumWidth(160);
  row->addWidget(baseBox);
  return branches;
}

QWidget* PullRequestSheet::buildFooter() {
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 0, 0);
  spinner_ = new QProgressBar(footer);
  spinner_->setRange(0, 0);
  spinner_->setTextVisible(false);
  spinner_->setFixedSize(36, 6);
  spinner_->hide();
  row->addWidget(spinner_);
  row->addStretch(1);
  cancel_ = new QPushButton(localized(QStringLiteral("Cancel")), footer);
  cancel_->setObjectName(QStringLiteral("prCancel"));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel_);
  create_ = new QPushButton(localized(QStringLiteral("Source Control PR Create")), footer);
  create_->setObjectName(QStringLiteral("prCreate"));
  create_->setDefault(true);
  connect(create_, &QPushButton::clicked, this, &PullRequestSheet::create);
  row->addWidget(create_);
  return footer;
}

void PullRequestSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous() && !loaded_) load();
}

void PullRequestSheet::load() {
  loaded_ = true;
  // Looked for again at each opening: installed meanwhile, it is found.
  ghFound_ = PullRequestHelper::ghPath().has_value();
  title_->setText(suggestedTitle_.trimmed());
  refreshControls();
  GitWorktrees::offload(
      this,
      [worktree = worktreePath_] {
        Lookup lookup;
        lookup.origin = PullRequestHelper::hasOriginRemote(worktree);
        lookup.branch = GitWorktrees::currentBranch(worktree);
        if (!lookup.branch || *lookup.branch == QLatin1String("HEAD")) {
          lookup.branch.reset();
          return lookup;
        }
        lookup.base = GitWorktrees::defaultRemoteBaseBranch(worktree);
        lookup.url = PullRequestHelper::existingPullRequestURL(*lookup.branch, worktree);
        return lookup;
      },
      [this](Lookup lookup) {
        hasOrigin_ = lookup.origin;
        if (lookup.branch) {
          // The title falls back to the branch while nothing was suggested or typed.
          if (title_->text().trimmed().isEmpty()) title_->setText(OutsideText::oneLine(*lookup.branch));
          headBranch_ = *lookup.branch;
          head_->setText(OutsideText::oneLine(headBranch_));
          // The base is sent as shown: a name that would pose as another is sent as it looks.
          base_->setText(OutsideText::oneLine(lookup.base));
          existingURL_ = lookup.url;
          banner_->setVisible(existingURL_.has_value());
        }
        refreshControls();
        Q_EMIT lookedUp();
      });
}

bool PullRequestSheet::canCreate() const {
  return !busy_ && !title_->text().trimmed().isEmpty() && !headBranch_.isEmpty() && hasOrigin_.value_or(false) &&
         PullRequestHelper::ghPath();
}

void PullRequestSheet::refreshControls() {
  create_->setEnabled(canCreate());
  spinner_->setVisible(busy_);
  const QString missing = missingText();
  missing_->setText(missing);
  missing_->setVisible(!missing.isEmpty());
}

QString PullRequestSheet::missingText() const {
  QStringList lines;
  if (hasOrigin_ == false) lines.append(localized(QStringLiteral("Source Control PR Needs Remote")));
  if (loaded_ && !ghFound_) lines.append(localizedFormat(QStringLiteral("Source Control PR Needs Gh"), {ghPlaces()}));
  return lines.join(QLatin1Char('\n'));
}

void PullRequestSheet::create() {
  const QString title = title_->text().trimmed();
  if (title.isEmpty() || headBranch_.isEmpty() || busy_) return;
  busy_ = true;
  refreshControls();
  const PullRequestCreation::Request request{worktreePath_,        title, body_->toPlainText(),
                                             base_->text().trimmed(), headBranch_, pushFirst_->isChecked()};
  QPointer<PullRequestSheet> sheet(this);
  Toast toast = toast_;
  QObject* context = outcomeContext_ ? outcomeContext_.data() : this;
  PullRequestCreation::start(context, request, [sheet, toast](const PullRequestCreation::Outcome& outcome) {
    if (sheet) {
      sheet->busy_ = false;
      sheet->refreshControls();
    }
    if (!outcome.succeeded) {
      if (toast) toast(outcome.failureText(), Toaster::Style::error);
      return;
    }
    if (toast) toast(localized(QStringLiteral("Source Control PR Created")), Toaster::Style::success);
    if (outcome.text.startsWith(QLatin1String("http"))) UrlOpener::open(QUrl(outcome.text));
    if (sheet) sheet->accept();
  });
}
