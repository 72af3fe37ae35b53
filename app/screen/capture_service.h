// The one place where the app takes screenshots, keeps image files and reads text out of images.
// Captures take the overlay screen (or a region of it) with the app's own windows left out: X11
// cannot leave one client out of a grab, so the window hider takes every visible window of ours
// that is not kept off the screen, the server is given time to repaint what lay beneath, the
// screen is grabbed and the hidden windows come back without taking the focus. Shots live in ~/.ambrel/shots (0700, files
// 0600), never replace one another and are pruned by age and total size. Text recognition runs
// Tesseract ("por+eng") on one worker thread and answers on the main thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QScreen;

namespace CaptureService {

inline constexpr qint64 maxShotAgeSeconds = 86400;
inline constexpr qint64 maxShotBytes = 52428800;  // 50 MiB
// How long the server gets to unmap our windows and repaint what lay beneath them.
inline constexpr int settleMs = 100;

using ImageHandler = std::function<void(std::optional<QImage>)>;

// Takes the app's visible windows off the screen for a grab, all but those whose ids are in
// `keep`, and returns the call that brings them back; an empty one when none was hidden.
using WindowHider = std::function<std::function<void()>(const QSet<quint64>& keep)>;
// Installed once at start-up by shell/app_hooks.cpp (the X11 window hider); without one no
// window is hidden.
void setWindowHider(WindowHider hider);
// Windows of ours that every capture keeps on the screen, besides a call's own `keep`: `windows`
// is asked at each capture; an empty function removes the owner's entry. shell/app_hooks.cpp
// installs the HUD's.
void setAlwaysKept(const void* owner, std::function<QSet<quint64>()> windows);

// Pixels per point of the overlay screen; 2.0 without one.
double captureScale(const QScreen* screen);
// max(1, trunc(points × scale)) on each side.
QSize pixelSize(const QSizeF& points, double scale);

// A region of the overlay screen, in its own points (origin at its top-left), as an image of
// pixelSize(rect.size(), scale) pixels; none for a region under one point on a side, without a
// screen, or when the grab fails. `keep` holds window ids (winId) of ours that stay visible.
// `done` runs once, on the main thread, after the call has returned. Captures run one at a time.
void captureRegion(const QRectF& rect, const QSet<quint64>& keep, ImageHandler done);
// The whole overlay screen.
void captureScreen(const QSet<quint64>& keep, ImageHandler done);

QString shotsFolder();
// "<prefix>-<yyyy-MM-dd'T'HHmmss in UTC>"; a clash adds "-2", "-3", ... before ".png".
QString shotStamp(const QDateTime& at);
// Writes the bytes as a new shot and prunes the folder, keeping it; none (and an "err"
// diagnostic) when the folder or the file cannot be written. An existing shot is never replaced.
std::optional<QString> writePNG(const QByteArray& data, const QDateTime& at, const QString& prefix);
// Deletes shots (names ending exactly in ".png", hidden files aside) older than a day, and beyond
// 50 MiB in total counting from the newest; `protecting` always stays. A missing folder is silent.
void pruneShots(const QString& folder, const std::optional<QString>& protecting, const QDateTime& now);

// The text lines of the image in reading order, joined with "\n"; "" when there are none or the
// language data is missing. `done` runs once, on the main thread (not before the call returns),
// unless `context` is gone by then.
void ocr(const QImage& image, std::function<void(QString)> done, QObject* context = nullptr);

}  // namespace CaptureService
