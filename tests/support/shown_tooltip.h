// What a tooltip text looks like once QToolTip shows it: QToolTip reads a text as rich text when
// Qt::mightBeRichText says so, and lays it out in a document that fetches every resource its tags
// name (an <img> is read from disk at layout). Here the document records each fetch instead of
// making it, so a test sees both the characters a user reads and what the tooltip would load.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>

struct ShownTooltip {
  QString text;        // the characters shown, one line break per paragraph or line
  QStringList loaded;  // the resources the tooltip would read, in order
};

namespace shown_tooltip_detail {

class RecordingDocument : public QTextDocument {
 public:
  QStringList loaded;

 protected:
  QVariant loadResource(int, const QUrl& name) override {
    loaded.append(name.toString());
    return {};
  }
};

}  // namespace shown_tooltip_detail

inline ShownTooltip shownTooltip(const QString& tooltip) {
  shown_tooltip_detail::RecordingDocument document;
  if (Qt::mightBeRichText(tooltip)) document.setHtml(tooltip);
  else document.setPlainText(tooltip);
  document.setTextWidth(600);
  document.documentLayout()->documentSize();  // lays the document out: images are fetched here
  QString text = document.toPlainText();
  text.replace(QChar::LineSeparator, u'\n');
  text.replace(QChar::Nbsp, u' ');
  return {text, document.loaded};
}
