// A bounded reader of the few tables of a TFLite model file that the hand models use: buffers,
// tensors, operators, operator codes, the first subgraph's inputs and outputs, and the options of
// the operations the graph builder knows. The file is outside input: the flatbuffer is verified
// first, then every index, shape and buffer size is checked, and a model that fails any check is
// refused with the reason.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class TfliteTensorType : std::int8_t { float32 = 0, float16 = 1, int32 = 2, uint8 = 3, int64 = 4 };

// The operator codes of the file format that the graph builder turns into XNNPACK nodes.
namespace TfliteOperator {
inline constexpr std::int32_t add = 0;
inline constexpr std::int32_t concatenation = 2;
inline constexpr std::int32_t conv2d = 3;
inline constexpr std::int32_t depthwiseConv2d = 4;
inline constexpr std::int32_t dequantize = 6;
inline constexpr std::int32_t fullyConnected = 9;
inline constexpr std::int32_t logistic = 14;
inline constexpr std::int32_t maxPool2d = 17;
inline constexpr std::int32_t reshape = 22;
inline constexpr std::int32_t resizeBilinear = 23;
inline constexpr std::int32_t pad = 34;
inline constexpr std::int32_t mean = 40;
inline constexpr std::int32_t prelu = 54;
}  // namespace TfliteOperator

enum class TflitePadding : std::int8_t { same = 0, valid = 1 };
enum class TfliteActivation : std::int8_t { none = 0, relu = 1, reluMinus1To1 = 2, relu6 = 3 };

// The options of one operation; fields an operation does not have keep their defaults.
struct TfliteOptions {
  TflitePadding padding = TflitePadding::same;
  std::int32_t strideW = 1, strideH = 1;
  std::int32_t dilationW = 1, dilationH = 1;
  std::int32_t depthMultiplier = 1;
  std::int32_t filterW = 1, filterH = 1;
  std::int8_t activation = 0;  // a TfliteActivation, or another code the builder refuses
  std::int32_t axis = 0;
  bool keepDims = false;
  bool alignCorners = false;
  bool halfPixelCenters = false;
};

struct TfliteTensor {
  std::vector<std::int32_t> shape;
  TfliteTensorType type = TfliteTensorType::float32;
  std::int8_t rawType = 0;
  std::uint32_t buffer = 0;
  std::string name;

  std::size_t elementCount() const;
};

struct TfliteOperation {
  std::int32_t code = 0;
  std::vector<std::int32_t> inputs;  // -1 marks an optional input left out
  std::vector<std::int32_t> outputs;
  TfliteOptions options;
};

class TfliteModel {
 public:
  // Nothing when the bytes are not a model this reader accepts; `error` then says why.
  static std::optional<TfliteModel> parse(const QByteArray& bytes, QString* error = nullptr);

  const std::vector<TfliteTensor>& tensors() const { return tensors_; }
  const std::vector<TfliteOperation>& operations() const { return operations_; }
  const std::vector<std::int32_t>& inputs() const { return inputs_; }
  const std::vector<std::int32_t>& outputs() const { return outputs_; }
  // The constant bytes behind a tensor; empty for a tensor computed at run time.
  QByteArrayView constantData(std::int32_t tensor) const;
  std::size_t bufferCount() const { return buffers_.size(); }

  // How many operations use each operator code, for a quick look at a model.
  std::size_t operationCount(std::int32_t code) const;

  static std::size_t elementSize(TfliteTensorType type);

 private:
  struct BufferSpan {
    qsizetype offset = 0;
    qsizetype size = 0;
  };

  QByteArray bytes_;
  std::vector<BufferSpan> buffers_;
  std::vector<TfliteTensor> tensors_;
  std::vector<TfliteOperation> operations_;
  std::vector<std::int32_t> inputs_;
  std::vector<std::int32_t> outputs_;
};
