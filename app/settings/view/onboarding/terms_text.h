// The terms step's acceptance sentence: inline markdown drawn as styled plain text (never HTML),
// whose links "terms" and "privacy" stand for the build's terms and privacy addresses. A link
// is drawn in the accent colour and opens on click, and only an https address opens; a link
// whose address is empty or of another scheme stays plain words. Main thread.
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
  // Opens what `openableTarget` allows (tests replace the opener).
  std::function<void(const QUrl&)> open;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fill(const QString& markdown);

  Targets targets_;
};
