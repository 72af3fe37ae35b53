// The phone page's interface texts: the labels object its script reads ("const L = {...};") and the
// escaping of texts set into the markup. Texts come from the translations, so they are escaped as
// if hostile: no translation can end the script element or add markup. Main thread (the lookup).
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace MobileWebLabels {

// A translation lookup: the text of a key (the key itself when there is none).
using Lookup = std::function<QString(const QString& key)>;
// The interface language's lookup.
Lookup interfaceLookup();

// "const L = " + the JSON object of every label the script uses + ";\n". Every "<" is written as
// \u003c and U+2028 / U+2029 as their escapes, so the text is safe inside a script element.
QByteArray labelsScript(const Lookup& lookup);
// The JSON object alone, escaped as in labelsScript.
QByteArray labelsJson(const Lookup& lookup);
// `text` with &, <, >, " and ' as character references, for element text and attribute values.
QString htmlEscaped(const QString& text);


}  // namespace MobileWebLabels
