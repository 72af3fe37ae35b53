#include "gestures/landmark_hand_pose_detector.h"

#include <pthreadpool.h>

#include <QElapsedTimer>

#include "gestures/landmarks/hand_crop.h"
#include "gestures/landmarks/hand_roi.h"
#include "gestures/landmarks/palm_decoder.h"
#include "gestures/landmarks/tflite_model.h"
#include "gestures/landmarks/xnn_graph.h"
#include "kit/debug_log.h"

namespace {

double elapsedMs(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

std::unique_ptr<XnnGraph> loadHandGraph(const HandModelFile& file, pthreadpool* pool, const std::vector<std::size_t>& input,
                                        QString* error) {
  const auto bytes = file.read(error);
  if (!bytes) return nullptr;
  const auto model = TfliteModel::parse(*bytes, error);
  if (!model) return nullptr;
  auto graph = XnnGraph::build(*model, pool, error);
  if (graph && graph->inputShape() != input) {
    if (error) *error = QStringLiteral("%1: unexpected input shape").arg(file.path);
    return nullptr;
  }
  return graph;
}

// The first output of the given shape, counting from `skip` such outputs.
const XnnGraph::Tensor* handGraphOutput(const XnnGraph& graph, const std::vector<std::size_t>& shape, int skip = 0) {
  for (const XnnGraph::Tensor& tensor : graph.outputs())
    if (tensor.shape == shape && skip-- == 0) return &tensor;
  return nullptr;
}

}  // namespace

LandmarkHandPoseDetector::LandmarkHandPoseDetector(HandModelFiles files) : files_(std::move(files)) {}

LandmarkHandPoseDetector::~LandmarkHandPoseDetector() {
  palm_.reset();
  landmark_.reset();
  if (pool_) pthreadpool_destroy(pool_);
}

bool LandmarkHandPoseDetector::load(QString* error) {
  std::call_once(loadOnce_, [this] {
    pool_ = pthreadpool_create(threadCount);
    if (!pool_) {
      loadError_ = QStringLiteral("no thread pool");
      return;
    }
    const std::size_t palmSide = palmInputSide, landmarkSide = landmarkInputSide;
    palm_ = loadHandGraph(files_.palm, pool_, {1, palmSide, palmSide, 3}, &loadError_);
    if (palm_) landmark_ = loadHandGraph(files_.landmark, pool_, {1, landmarkSide, landmarkSide, 3}, &loadError_);
    const bool heads = palm_ && landmark_ && handGraphOutput(*palm_, {1, PalmDecoder::anchorCount, PalmDecoder::valuesPerAnchor}) &&
                       handGraphOutput(*palm_, {1, PalmDecoder::anchorCount, 1}) && handGraphOutput(*landmark_, {1, 63}) &&
                       handGraphOutput(*landmark_, {1, 1});
    if (palm_ && landmark_ && !heads) loadError_ = QStringLiteral("the models do not have the expected outputs");
    loaded_ = heads;
    if (!loaded_) DebugLog::event(QStringLiteral("hand_models_not_loaded"), {{QStringLiteral("reason"), loadError_}});
  });
  if (error) *error = loadError_;
  return loaded_;
}

std::optional<std::vector<PalmDetection>> LandmarkHandPoseDetector::palmsIn(const QImage& rgb) {
  if (!load()) return std::nullopt;
  const HandRect square = HandRoi::letterbox(rgb.size());
  if (!HandCrop::sample(rgb, square, palmInputSide, palm_->input()) || !palm_->run()) return std::nullopt;
  ++palmRuns_;
  const auto* boxes = handGraphOutput(*palm_, {1, PalmDecoder::anchorCount, PalmDecoder::valuesPerAnchor});
  const auto* scores = handGraphOutput(*palm_, {1, PalmDecoder::anchorCount, 1});
  std::vector<PalmDetection> palms = PalmDecoder::suppress(PalmDecoder::decode(boxes->values, scores->values));
  for (PalmDetection& palm : palms) palm = HandRoi::toFrame(palm, square);
  return palms;
}

std::optional<TrackedHand> LandmarkHandPoseDetector::landmarksIn(const QImage& rgb, const HandRect& crop) {
  if (!load()) return std::nullopt;
  if (!HandCrop::sample(rgb, crop, landmarkInputSide, landmark_->input()) || !landmark_->run()) return std::nullopt;
  // The model's outputs in order: 21 points (x, y in input pixels, and depth), the presence, the
  // handedness, and the points in metres.
  const auto* points = handGraphOutput(*landmark_, {1, 63});
  const auto* presence = handGraphOutput(*landmark_, {1, 1});
  TrackedHand hand;
  hand.crop = crop;
  hand.presence = presence->values[0];
  for (std::size_t j = 0; j < hand.landmarks.size(); ++j) {
    const QPointF inside(points->values[3 * j] / landmarkInputSide, points->values[3 * j + 1] / landmarkInputSide);
    hand.landmarks[j] = crop.toFrame(inside);
  }
  return hand;
}

std::optional<std::vector<TrackedHand>> LandmarkHandPoseDetector::detectInFrame(const QImage& image) {
  timings_ = {};
  if (!load()) return std::nullopt;
  QElapsedTimer timer;
  timer.start();
  const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
  timings_.convert = elapsedMs(timer);
  if (rgb.isNull()) return std::vector<TrackedHand>{};
  const QSize size = rgb.size();
  auto palms = [&]() -> std::optional<std::vector<HandRect>> {
    QElapsedTimer stage;
    stage.start();
    timings_.palmRan = true;
    const auto found = palmsIn(rgb);
    timings_.palm += elapsedMs(stage);
    if (!found) return std::nullopt;
    std::vector<HandRect> crops;
    for (const PalmDetection& palm : *found) crops.push_back(HandRoi::fromPalm(palm, size));
    return crops;
  };
  auto landmarks = [&](const HandRect& crop) {
    QElapsedTimer stage;
    stage.start();
    auto hand = landmarksIn(rgb, crop);
    timings_.landmarks += elapsedMs(stage);
    return hand;
  };
  return tracker_.track(size, palms, landmarks);
}

HandObservation LandmarkHandPoseDetector::observation(const TrackedHand& hand, int orientation) {
  HandObservation observation;
  for (std::size_t j = 0; j < hand.landmarks.size(); ++j) {
    double x = hand.landmarks[j].x();
    const double y = 1.0 - hand.landmarks[j].y();
    if (orientation == 5) x = 1.0 - x;
    observation.setJoint(static_cast<HandJoint>(j), x, y, hand.presence);
  }
  return observation;
}

HandPoseDetector::Detection LandmarkHandPoseDetector::detect(const QImage& image, int orientation) {
  const auto hands = detectInFrame(image);
  if (!hands) return std::nullopt;
  std::vector<HandObservation> observations;
  for (const TrackedHand& hand : *hands) {
    if (observations.size() >= maximumHandCount) break;
    observations.push_back(observation(hand, orientation));
  }
  return observations;
}
