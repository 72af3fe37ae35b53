// Bytes as three alert texts. As a feed file: the events read, written back and read again are the
// same, and every written line reads back. As a preview (the first two bytes pick a cap from 0 to
// 300, the rest is the text): absent exactly when nothing but blanks is left; no line break or
// tab; no horizontal space at either end; at most cap characters before the "..." that is added
// exactly when the cleaned text is longer than cap. As a markup body: no "<" or ">" is left and
// every "&" starts an entity.
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "alerts/alert_event.h"
#include "alerts/notification_text.h"
#include "kit/text/graphemes.h"

namespace {

bool isBreakOrTab(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool isHorizontal(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

void checkFeed(QByteArrayView bytes) {
  const QList<AlertEvent> events = AlertEvent::parseFile(bytes);
  const QByteArray written = AlertEvent::fileBytes(events);
  if (AlertEvent::parseFile(written) != events) std::abort();
  if (written.count('\n') != events.size()) std::abort();
}

void checkPreview(const QString& text, int cap) {
  const std::optional<QString> result = NotificationText::preview(text, cap);
  const std::optional<QString> cleaned = NotificationText::preview(text, std::numeric_limits<int>::max());
  bool onlyBlanks = true;
  for (const QChar c : text)
    if (!isBreakOrTab(c) && !isHorizontal(c)) onlyBlanks = false;
  if (result.has_value() == onlyBlanks || cleaned.has_value() != result.has_value()) std::abort();
  if (!result) return;
  for (const QChar c : *result)
    if (isBreakOrTab(c)) std::abort();
  const bool cut = Graphemes::count(*cleaned) > cap;
  if (!cut) {
    if (*result != *cleaned) std::abort();
  } else {
    if (!result->endsWith(QLatin1String("..."))) std::abort();
    const QString kept = result->chopped(3);
    if (Graphemes::count(kept) > cap || !cleaned->startsWith(kept)) std::abort();
    if (!kept.isEmpty() && (isHorizontal(kept.front()) || isHorizontal(kept.back()))) std::abort();
  }
  if (isHorizontal(cleaned->front()) || isHorizontal(cleaned->back())) std::abort();
}

void checkMarkup(const QString& text) {
  const QString body = NotificationText::escapeMarkup(text);
  for (qsizetype i = 0; i < body.size(); ++i) {
    if (body[i] == u'<' || body[i] == u'>') std::abort();
    if (body[i] != u'&') continue;
    const QStringView rest = QStringView(body).sliced(i);
    if (!rest.startsWith(u"&amp;") && !rest.startsWith(u"&lt;") && !rest.startsWith(u"&gt;")) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  checkFeed(bytes);
  if (size < 2) return 0;
  const int cap = ((data[0] << 8) | data[1]) % 301;
  const QString text = QString::fromUtf8(bytes.sliced(2));
  checkPreview(text, cap);
  checkMarkup(text);
  return 0;
}
