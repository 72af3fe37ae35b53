// Translates a checked model into an XNNPACK subgraph and runtime. Every node's output shape is
// computed from its inputs and must equal the shape the model states, since XNNPACK writes each
// node's result into a buffer of the stated size: a model that disagrees with itself is refused.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "gestures/landmarks/tflite_model.h"
#include "gestures/landmarks/xnn_graph.h"

struct xnn_subgraph;

class XnnGraphBuilder {
 public:
  explicit XnnGraphBuilder(const TfliteModel& model) : model_(model) {}
  std::unique_ptr<XnnGraph> build(pthreadpool* pool, QString* error);

  // SAME or VALID padding of one spatial axis: the output size and the padding before and after.
  struct AxisPadding {
    std::size_t output = 0;
    std::uint32_t before = 0;
    std::uint32_t after = 0;
  };
  static std::optional<AxisPadding> axisPadding(std::size_t input, std::size_t kernel, std::size_t stride, std::size_t dilation,
                                                TflitePadding padding);
  static float halfToFloat(std::uint16_t half);

 private:
  using Shape = std::vector<std::size_t>;

  bool fail(const QString& reason);
  bool planExternals();
  bool defineOperation(const TfliteOperation& operation);
  bool defineConvolution(const TfliteOperation& operation, bool depthwise);
  bool defineMaxPool(const TfliteOperation& operation);
  bool defineAdd(const TfliteOperation& operation);
  bool definePad(const TfliteOperation& operation);
  bool definePrelu(const TfliteOperation& operation);
  bool defineResize(const TfliteOperation& operation);
  bool defineReshape(const TfliteOperation& operation);
  bool defineMean(const TfliteOperation& operation);
  bool defineFullyConnected(const TfliteOperation& operation);
  bool defineLogistic(const TfliteOperation& operation);
  bool dequantize(const TfliteOperation& operation);
  bool checkJoin(const TfliteOperation& operation);

  // The value of a tensor already produced, or of a float constant (defined on first use).
  std::optional<std::uint32_t> valueOf(std::int32_t tensor);
  // Defines a tensor computed by the operation being added, after checking its stated shape.
  std::optional<std::uint32_t> defineOutput(std::int32_t tensor, const Shape& expected);
  std::optional<std::uint32_t> defineConstant(std::vector<float> values, const Shape& shape);
  const std::vector<float>* floatConstant(std::int32_t tensor);
  std::optional<std::vector<std::int32_t>> intConstant(std::int32_t tensor);
  Shape shapeOf(std::int32_t tensor) const;
  bool activationRange(std::int8_t activation, float* low, float* high);
  std::int32_t input(const TfliteOperation& operation, std::size_t index) const;

  const TfliteModel& model_;
  QString* error_ = nullptr;
  std::unique_ptr<XnnGraph> graph_;
  xnn_subgraph* subgraph_ = nullptr;
  std::map<std::int32_t, std::uint32_t> values_;
  std::map<std::int32_t, Shape> valueShapes_;  // where a value's shape differs from the model's
  std::map<std::int32_t, std::size_t> dequantised_;  // tensor -> index in the graph's constants
  std::map<std::int32_t, std::uint32_t> externalIds_;
  std::map<std::int32_t, std::size_t> joinedOutputs_;  // a CONCATENATION's output -> its join
  std::uint32_t externalCount_ = 0;
};
