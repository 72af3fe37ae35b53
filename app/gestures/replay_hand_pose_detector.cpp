#include "gestures/replay_hand_pose_detector.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// One joint [x, y, confidence] within the accepted ranges, else nothing.
bool readReplayJoint(const QJsonValue& value, HandObservation& hand, HandJoint joint) {
  if (!value.isArray()) return false;
  const QJsonArray triple = value.toArray();
  if (triple.size() != 3) return false;
  for (const QJsonValue& part : triple)
    if (!part.isDouble()) return false;
  const double x = triple[0].toDouble(), y = triple[1].toDouble(), c = triple[2].toDouble();
  // Comparisons written so that a NaN fails them.
  if (!(x >= -1 && x <= 2 && y >= -1 && y <= 2 && c >= 0 && c <= 1)) return false;
  hand.setJoint(joint, x, y, c);
  return true;
}

std::optional<HandObservation> readReplayHand(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  const QJsonArray joints = value.toArray();
  if (joints.size() != static_cast<qsizetype>(HandJoints::count)) return std::nullopt;
  HandObservation hand;
  for (qsizetype i = 0; i < joints.size(); ++i)
    if (!readReplayJoint(joints[i], hand, static_cast<HandJoint>(i))) return std::nullopt;
  return hand;
}

}  // namespace

ReplayHandPoseDetector::ReplayHandPoseDetector(const QByteArray& recording) {
  for (const QByteArray& line : recording.split('\n'))
    if (!line.trimmed().isEmpty()) answers_.push_back(parseLine(line));
}

std::optional<QByteArray> ReplayHandPoseDetector::readRecording(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

HandPoseDetector::Detection ReplayHandPoseDetector::detect(const QImage& image, int orientation) {
  Q_UNUSED(image);
  Q_UNUSED(orientation);
  if (answers_.empty()) return std::nullopt;
  const Detection& answer = answers_[next_];
  if (next_ + 1 < answers_.size()) ++next_;
  return answer;
}

HandPoseDetector::Detection ReplayHandPoseDetector::parseLine(const QByteArray& line) {
  if (line.size() > maximumLineBytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  if (object.contains(QLatin1String("fail"))) return std::nullopt;
  const QJsonValue handsValue = object.value(QLatin1String("hands"));
  if (!handsValue.isArray()) return std::nullopt;
  const QJsonArray hands = handsValue.toArray();
  std::vector<HandObservation> seen;
  for (const QJsonValue& value : hands) {
    if (seen.size() == maximumHandCount) break;
    const std::optional<HandObservation> hand = readReplayHand(value);
    if (!hand) return std::nullopt;
    seen.push_back(*hand);
  }
  return seen;
}
