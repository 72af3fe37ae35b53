// The terms step's acceptance sentence: inline markdown drawn as styled plain text (never HTML),
// whose links "terms" and "privacy" stand for the build's terms and privacy addresses, or, where
// the build has no https address for one, for the text of that name shipped with the app (opened
// in a window of its own). A link is drawn in the accent colour and opens on click; any other
// link opens only as an https address and otherwise stays plain words. Main thread.
#pragma once

#include <QTextBrowser>
#include <QUrl>

class TermsText : public QTextBrowser {
  Q_OBJECT
 public:
  struct Targets {
    QString terms;
    QString privacy;
  };

  TermsText(const QString& markdown, Targets targets, QWidget* parent = nullptr);

  // The address a link of the text stands for; empty when it must not open.
  static QUrl openableTarget(const QString& written, const Targets& targets);
  // Opens what `openableTarget` allows: an https address in the browser, a shipped text in its
  // window (tests replace the opener).
  std::function<void(const QUrl&)> open;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Tab comes to a link at once (the first, or the last from Shift+Tab): the text as a whole
  // would be a stop that shows no focus.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void fill(const QString& markdown);

  Targets targets_;
};
