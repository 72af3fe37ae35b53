#include "phone/mobile_page_policy.h"

#include <QByteArrayList>
#include <QCryptographicHash>

namespace MobilePagePolicy {
namespace {

// The 'sha256-…' source of every element `tag` in the page, in order.
QByteArrayList inlineDigests(const QByteArray& html, const QByteArray& tag) {
  QByteArrayList digests;
  const QByteArray open = '<' + tag;
  const QByteArray close = "</" + tag + '>';
  for (qsizetype at = html.indexOf(open); at >= 0; at = html.indexOf(open, at)) {
    const qsizetype start = html.indexOf('>', at) + 1;
    const qsizetype end = start > 0 ? html.indexOf(close, start) : -1;
    if (end < 0) break;
    const QByteArray content = html.mid(start, end - start);
    digests << "'sha256-" + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toBase64() + '\'';
    at = end + close.size();
  }
  return digests;
}

}  // namespace

QByteArray forPage(const QByteArray& html) {
  return "default-src 'self'; script-src 'self' " + inlineDigests(html, "script").join(' ') + "; style-src 'self' " +
         inlineDigests(html, "style").join(' ') + "; frame-ancestors 'none'";
}

}  // namespace MobilePagePolicy
