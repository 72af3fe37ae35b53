// The Content-Security-Policy the phone page is served under, so that markup slipped into the page
// by some later fault could run no script and load nothing from elsewhere: only the page's own
// origin ("default-src 'self'"), its inline <style> and <script> elements allowed by the SHA-256
// of their exact content, and no page of any origin may frame it ("frame-ancestors 'none'"). Pure;
// any thread.
#pragma once

#include <QByteArray>

namespace MobilePagePolicy {

// The policy for `html`, a page built by MobileWebApp: each inline element's digest is taken of
// the text between its opening and closing tags, as the browser takes it.
QByteArray forPage(const QByteArray& html);

}  // namespace MobilePagePolicy
