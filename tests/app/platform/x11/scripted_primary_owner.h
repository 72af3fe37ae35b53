// An owner of the PRIMARY selection played step by step by a test, on its own Xlib connection:
// it hands out each conversion request it receives and writes into the requestor's property
// exactly what and when the test says, including an incremental (INCR) transfer it may never end.
// Errors (writing to a window that is gone) are ignored, not fatal.
#pragma once

#include <QByteArray>
#include <QString>
#include <X11/Xlib.h>
#include <optional>

class ScriptedPrimaryOwner {
 public:
  explicit ScriptedPrimaryOwner(const QString& display);
  ~ScriptedPrimaryOwner();
  ScriptedPrimaryOwner(const ScriptedPrimaryOwner&) = delete;
  ScriptedPrimaryOwner& operator=(const ScriptedPrimaryOwner&) = delete;

  bool ownsPrimary();
  // The next conversion request, waiting for it.
  std::optional<XSelectionRequestEvent> nextRequest();
  // Answers with the start of an incremental transfer (the INCR header) and watches the
  // requestor's property for the deletions that ask for each chunk.
  void startIncremental(const XSelectionRequestEvent& request, long totalBytes);
  // Whether the requestor deleted the property, waiting for it.
  bool waitForDeletion(const XSelectionRequestEvent& request);
  // Puts these bytes into the requestor's property as UTF8_STRING.
  void write(const XSelectionRequestEvent& request, const QByteArray& bytes);
  // Tells the requestor its property holds the answer.
  void notify(const XSelectionRequestEvent& request);

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
  XErrorHandler previousHandler_ = nullptr;
  std::optional<XEvent> take(int type);
};
