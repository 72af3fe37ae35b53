// A detector that answers from a recording instead of looking at the image: a JSON Lines file with
// one answer per line, either {"hands":[hand, …]} where a hand is 21 joints [x, y, confidence] in
// landmark order, or {"fail":true}. Each detection takes the next line; after the last line the
// last answer repeats. A malformed line counts as a detection failure. Blank lines are skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "gestures/hand_pose_detector.h"

class ReplayHandPoseDetector : public HandPoseDetector {
 public:
  // A line longer than this is a failure without being parsed (a recorded answer of two hands
  // takes about 1.5 KB).
  static constexpr qsizetype maximumLineBytes = 65536;

  explicit ReplayHandPoseDetector(const QByteArray& recording);
  // Reads the whole file; nothing when it cannot be read.
  static std::optional<QByteArray> readRecording(const QString& path);

  Detection detect(const QImage& image, int orientation) override;

  // One line's answer. Coordinates must lie within -1 to 2 (a joint may fall a little outside the
  // picture) and confidences within 0 to 1; anything else fails the line. A third hand or more is
  // dropped.
  static Detection parseLine(const QByteArray& line);

  std::size_t answerCount() const { return answers_.size(); }

 private:
  std::vector<Detection> answers_;
  std::size_t next_ = 0;
};
