// The phone page's markup, over one translation lookup: the body's pieces with the element ids and classes the page script
// and the style sheet rely on, every text the translation of its key, HTML-escaped. Pure text
// builders; main thread (the translation lookup).
#pragma once

#include <utility>

#include <QString>

#include "phone/mobile_web_labels.h"

class MobileWebMarkup {
 public:
  explicit MobileWebMarkup(MobileWebLabels::Lookup lookup) : lookup_(std::move(lookup)) {}

  QString header() const;
  QString themeSheet() const;
  QString firstRow() const;
  QString quotaRows() const;
  QString mainRow() const;
  static QString drawer();
  // The end of an icon element's start tag and its text: `data-icon="<glyph>">` and a symbol of
  // the system fonts, which the page script replaces with the glyph's ligature name once the
  // icon face has loaded.
  static QString iconContent(const char* glyph);

  // The cards that the page builds from named blocks.
  QString etaBlock() const;
  QString hourlyBlock() const;
  QString adviceBlock() const;
  QString insightsComboBlock() const;

 private:
  QString t(const char* key) const;
  QString cardHead(const char* glyph, const char* key) const;
  QString card(const char* cls, const char* glyph, const char* key, const QString& inside, bool manual = false) const;
  QString valuePair(const char* id, const char* key) const;

  MobileWebLabels::Lookup lookup_;
};
