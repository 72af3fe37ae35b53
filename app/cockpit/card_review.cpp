// Review requests: one agent asked, through its messaging socket, to look over the files another
// agent changed recently, and the reviewed agent told so; the same request at most once in ten
// minutes.
#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_review.h"
#include "cockpit/live_matching.h"
#include "groups/edit_extractor.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "live/session_messenger.h"

namespace {

constexpr int kReviewChanges = 60;
constexpr int kReviewFiles = 12;

// Names, folders and paths come from the agents and their transcripts, and reach another agent as
// the user's own words: no control character may start a line or a sequence of its own there.
QString printable(const QString& text) {
  QString shown = text;
  for (QChar& c : shown) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) c = QLatin1Char('?');
  }
  return shown;
}

QStringList reviewFiles(const EditExtractor::RecentWork& work, const QString& cwd) {
  // Every file the session edited or wrote whole, once, in order of first appearance: a file
  // written whole with Write yields no change but is still work to review.
  QStringList files = work.files;
  if (files.size() > kReviewFiles) files = files.mid(files.size() - kReviewFiles);
  // Only a leading folder is taken off: a path that names the folder again further on keeps it.
  const QString prefix = cwd + QLatin1Char('/');
  for (QString& file : files)
    if (!cwd.isEmpty() && file.startsWith(prefix)) file = file.mid(prefix.size());
  return files;
}

QString reviewRequestText(const QString& reviewed, const QString& cwd, const QStringList& files) {
  QStringList lines;
  for (const QString& file : files) lines.append(QStringLiteral("  - ") + printable(file));
  const QString name = QLatin1Char('"') + printable(reviewed) + QLatin1Char('"');
  return QStringLiteral(
             "[ambrel: YOUR USER asked for this, from the cockpit. It did NOT come from the session being reviewed "
             "\u2014 that session did not request anything. It has been told separately that you were asked, so it "
             "will not be surprised by your findings. This message DOES want an answer.]") +
         QStringLiteral("\n\nPlease review the recent work of session ") + name + QStringLiteral(", in ") +
         printable(cwd) + QStringLiteral(". Files it changed:\n") + lines.join(QLatin1Char('\n')) +
         QStringLiteral(
             "\n\nRead and judge \u2014 do NOT edit these files. Two sessions editing the same thing is the exact "
             "problem this app exists to prevent, and you would be creating it on purpose.") +
         QStringLiteral(
             "\n\nLook for what only an outsider would catch: a side effect in an area you know better, a contract "
             "that changed, an assumption that no longer holds. If it all looks fine, say so briefly \u2014 "
             "\"nothing to flag\" is a useful answer.") +
         QStringLiteral("\n\nSend your findings to ") + name +
         QStringLiteral(" with SendMessage, then tell your own user in one line that you did.");
}

QString reviewNoticeText(const QString& reviewer) {
  return QStringLiteral("[ambrel: your user asked another session to review your recent work. No reply needed.]\n\"") +
         printable(reviewer) +
         QStringLiteral(
             "\" was asked to look at what you changed and to send you its findings. It will not edit anything. "
             "When the message arrives, it is expected \u2014 not a stranger reaching out.");
}

bool reviewUnreachable() {
  Toaster::shared().show(localized(QStringLiteral("Cockpit Review Unreachable")), Toaster::Style::error);
  return false;
}

}  // namespace

CardReview::CardReview(LiveMatching& live, CardBirths& births, const CockpitClock& clock, QObject* parent)
    : QObject(parent), live_(live), births_(births), clock_(clock) {}

bool CardReview::requestReview(CockpitSession& reviewed, CockpitSession& reviewer) {
  const QHash<QUuid, LiveSession>& resolved = live_.resolved();
  const auto reviewedLive = resolved.constFind(reviewed.id());
  const auto reviewerLive = resolved.constFind(reviewer.id());
  if (reviewedLive == resolved.cend() || reviewerLive == resolved.cend() || !reviewerLive->isAddressable())
    return reviewUnreachable();
  const LiveSession target = *reviewerLive;
  const LiveSession source = *reviewedLive;
  const QString reviewedName = births_.nameBase(reviewed);
  const QString reviewerName = births_.nameBase(reviewer);

  const QStringList files =
      reviewFiles(EditExtractor::recentWork(source.sessionId, std::nullopt, kReviewChanges), source.cwd);
  if (files.isEmpty()) {
    Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Review Nothing"), {reviewedName}));
    return false;
  }
  const QString key = source.sessionId + QLatin1Char('|') + target.sessionId + QLatin1Char('|') + files.join(QLatin1Char(','));
  const QDateTime now = cockpitNow(clock_);
  if (const auto asked = revisoesPedidas_.constFind(key); asked != revisoesPedidas_.cend()) {
    const qint64 elapsed = asked->secsTo(now);
    if (elapsed < kReviewWindowSeconds) {
      const qint64 minutes = std::max<qint64>(1, (kReviewWindowSeconds - elapsed) / 60);
      Toaster::shared().show(
          localizedFormat(QStringLiteral("Cockpit Review Already"), {reviewerName, QString::number(minutes)}));
      return false;
    }
  }
  // The request goes first: the reviewed agent hears of a review only once one was asked for.
  if (SessionMessenger::send(reviewRequestText(reviewedName, source.cwd, files), target, false)) return reviewUnreachable();
  if (source.isAddressable()) SessionMessenger::send(reviewNoticeText(reviewerName), source, true);
  revisoesPedidas_.insert(key, now);
  Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Review Asked"), {reviewerName}), Toaster::Style::success);
  return true;
}
