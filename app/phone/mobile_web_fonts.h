// The phone page's faces, served at /fonts/<name>.woff2 from a fixed table of names (nothing of
// the request's path reaches the resource lookup). They hold no secret, so phones may keep them
// for a week. Any thread (Qt resources are read-only).
#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

namespace MobileWebFonts {

// The route paths of the table, "/fonts/bebas-neue.woff2" and so on.
QList<QByteArray> paths();
// The face's bytes for a route path of the table; none for any other path or a face the build lacks.
std::optional<QByteArray> face(const QByteArray& path);

inline constexpr char kContentType[] = "font/woff2";
inline constexpr char kCacheControl[] = "max-age=604800";

}  // namespace MobileWebFonts
