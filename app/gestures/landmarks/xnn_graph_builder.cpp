#include "gestures/landmarks/xnn_graph_builder.h"

#include <xnnpack.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

namespace {

bool xnnpackReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = xnn_initialize(nullptr) == xnn_status_success; });
  return ready;
}

constexpr std::size_t xnnExtraFloats = (XNN_EXTRA_BYTES + sizeof(float) - 1) / sizeof(float);

}  // namespace

float XnnGraphBuilder::halfToFloat(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  std::uint32_t exponent = (half >> 10) & 0x1fu;
  std::uint32_t mantissa = half & 0x3ffu;
  std::uint32_t bits = 0;
  if (exponent == 0x1fu) {
    bits = sign | 0x7f800000u | (mantissa << 13);  // infinity or NaN
  } else if (exponent != 0) {
    bits = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  } else if (mantissa != 0) {
    // A subnormal half: shift it up until it is normal.
    exponent = 113u;
    while ((mantissa & 0x400u) == 0) {
      mantissa <<= 1;
      --exponent;
    }
    bits = sign | (exponent << 23) | ((mantissa & 0x3ffu) << 13);
  } else {
    bits = sign;
  }
  return std::bit_cast<float>(bits);
}

std::optional<XnnGraphBuilder::AxisPadding> XnnGraphBuilder::axisPadding(std::size_t input, std::size_t kernel, std::size_t stride,
                                                                         std::size_t dilation, TflitePadding padding) {
  if (input == 0 || kernel == 0 || stride == 0 || dilation == 0 || kernel > 4096 || dilation > 4096) return std::nullopt;
  const std::size_t effective = (kernel - 1) * dilation + 1;
  AxisPadding result;
  if (padding == TflitePadding::same) {
    result.output = (input + stride - 1) / stride;
    const std::size_t needed = (result.output - 1) * stride + effective;
    const std::size_t total = needed > input ? needed - input : 0;
    result.before = static_cast<std::uint32_t>(total / 2);
    result.after = static_cast<std::uint32_t>(total - total / 2);
  } else if (padding == TflitePadding::valid) {
    if (input < effective) return std::nullopt;
    result.output = (input - effective) / stride + 1;
  } else {
    return std::nullopt;
  }
  return result;
}

bool XnnGraphBuilder::fail(const QString& reason) {
  if (error_) *error_ = reason;
  return false;
}

XnnGraphBuilder::Shape XnnGraphBuilder::shapeOf(std::int32_t tensor) const {
  const auto& dims = model_.tensors()[static_cast<std::size_t>(tensor)].shape;
  return Shape(dims.begin(), dims.end());
}

std::int32_t XnnGraphBuilder::input(const TfliteOperation& operation, std::size_t index) const {
  return index < operation.inputs.size() ? operation.inputs[index] : -1;
}

std::unique_ptr<XnnGraph> XnnGraphBuilder::build(pthreadpool* pool, QString* error) {
  error_ = error;
  if (!xnnpackReady()) return fail(QStringLiteral("XNNPACK could not be initialised")), nullptr;
  graph_.reset(new XnnGraph());
  if (!planExternals()) return nullptr;
  if (xnn_create_subgraph(externalCount_, 0, &subgraph_) != xnn_status_success)
    return fail(QStringLiteral("XNNPACK could not make a subgraph")), nullptr;
  struct SubgraphDeleter {
    xnn_subgraph** subgraph;
    ~SubgraphDeleter() { xnn_delete_subgraph(*subgraph); }
  } deleter{&subgraph_};

  for (std::size_t i = 0; i < model_.inputs().size(); ++i) {
    const std::int32_t tensor = model_.inputs()[i];
    const Shape shape = shapeOf(tensor);
    std::uint32_t id = 0;
    if (xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, shape.size(), shape.data(), nullptr, externalIds_.at(tensor),
                                XNN_VALUE_FLAG_EXTERNAL_INPUT, &id) != xnn_status_success)
      return fail(QStringLiteral("XNNPACK refused the model's input")), nullptr;
    values_[tensor] = id;
    valueShapes_[tensor] = shape;
  }
  for (const TfliteOperation& operation : model_.operations())
    if (!defineOperation(operation)) return nullptr;
  for (const auto& [tensor, id] : externalIds_)
    if (!values_.contains(tensor)) return fail(QStringLiteral("a model output is never computed")), nullptr;

  xnn_runtime_t runtime = nullptr;
  if (xnn_create_runtime_v2(subgraph_, pool, 0, &runtime) != xnn_status_success)
    return fail(QStringLiteral("XNNPACK could not make a runtime for the model")), nullptr;
  graph_->runtime_ = runtime;

  std::vector<xnn_external_value> externals;
  for (std::size_t i = 0; i < model_.inputs().size(); ++i)
    externals.push_back({externalIds_.at(model_.inputs()[i]), graph_->inputs_[i].values.data()});
  for (std::size_t k = 0; k < model_.outputs().size(); ++k) {
    const std::int32_t tensor = model_.outputs()[k];
    if (auto join = joinedOutputs_.find(tensor); join != joinedOutputs_.end()) {
      XnnGraph::Join& parts = graph_->joins_[join->second];
      const TfliteOperation* producer = nullptr;
      for (const TfliteOperation& operation : model_.operations())
        if (operation.outputs.front() == tensor) producer = &operation;
      for (std::size_t p = 0; p < parts.parts.size(); ++p)
        externals.push_back({externalIds_.at(producer->inputs[p]), parts.parts[p].values.data()});
    } else {
      externals.push_back({externalIds_.at(tensor), graph_->outputs_[k].values.data()});
    }
  }
  if (xnn_setup_runtime(runtime, externals.size(), externals.data()) != xnn_status_success)
    return fail(QStringLiteral("XNNPACK could not set up the model's buffers")), nullptr;
  return std::move(graph_);
}

bool XnnGraphBuilder::planExternals() {
  auto claim = [this](std::int32_t tensor) {
    if (externalIds_.contains(tensor)) return false;
    externalIds_[tensor] = externalCount_++;
    return true;
  };
  for (std::int32_t tensor : model_.inputs()) {
    if (model_.tensors()[static_cast<std::size_t>(tensor)].rawType != 0) return fail(QStringLiteral("the model's input is not float32"));
    if (!claim(tensor)) return fail(QStringLiteral("the model names a tensor twice among its inputs and outputs"));
    const Shape shape = shapeOf(tensor);
    graph_->inputs_.push_back({shape, std::vector<float>(XnnGraph::elementCount(shape) + xnnExtraFloats, 0.0f)});
  }
  for (std::int32_t tensor : model_.outputs()) {
    const Shape shape = shapeOf(tensor);
    graph_->outputs_.push_back({shape, std::vector<float>(XnnGraph::elementCount(shape), 0.0f)});
    const TfliteOperation* producer = nullptr;
    for (const TfliteOperation& operation : model_.operations())
      if (!operation.outputs.empty() && operation.outputs.front() == tensor) producer = &operation;
    if (!producer || producer->code != TfliteOperator::concatenation) {
      if (!claim(tensor)) return fail(QStringLiteral("the model names a tensor twice among its inputs and outputs"));
      continue;
    }
    // A joined output: its parts come out of the runtime and are joined after each run.
    const auto rank = static_cast<std::int32_t>(shape.size());
    const std::int32_t axis = producer->options.axis < 0 ? producer->options.axis + rank : producer->options.axis;
    if (axis < 0 || axis >= rank || producer->options.activation != 0 || producer->inputs.empty())
      return fail(QStringLiteral("a CONCATENATION this graph cannot join"));
    XnnGraph::Join join{graph_->outputs_.size() - 1, static_cast<std::size_t>(axis), {}};
    std::size_t sum = 0;
    for (std::int32_t part : producer->inputs) {
      const Shape partShape = part < 0 ? Shape{} : shapeOf(part);
      if (partShape.size() != shape.size()) return fail(QStringLiteral("a CONCATENATION's parts do not fit"));
      for (std::size_t d = 0; d < shape.size(); ++d)
        if (d != join.axis && partShape[d] != shape[d]) return fail(QStringLiteral("a CONCATENATION's parts do not fit"));
      sum += partShape[join.axis];
      if (!claim(part)) return fail(QStringLiteral("a CONCATENATION joins one tensor twice"));
      join.parts.push_back({partShape, std::vector<float>(XnnGraph::elementCount(partShape), 0.0f)});
    }
    if (sum != shape[join.axis]) return fail(QStringLiteral("a CONCATENATION's parts do not fit"));
    joinedOutputs_[tensor] = graph_->joins_.size();
    graph_->joins_.push_back(std::move(join));
  }
  return true;
}

bool XnnGraphBuilder::defineOperation(const TfliteOperation& operation) {
  if (operation.outputs.size() != 1 || operation.inputs.empty()) return fail(QStringLiteral("an operation without one output"));
  switch (operation.code) {
    case TfliteOperator::conv2d: return defineConvolution(operation, false);
    case TfliteOperator::depthwiseConv2d: return defineConvolution(operation, true);
    case TfliteOperator::maxPool2d: return defineMaxPool(operation);
    case TfliteOperator::add: return defineAdd(operation);
    case TfliteOperator::pad: return definePad(operation);
    case TfliteOperator::prelu: return definePrelu(operation);
    case TfliteOperator::resizeBilinear: return defineResize(operation);
    case TfliteOperator::reshape: return defineReshape(operation);
    case TfliteOperator::mean: return defineMean(operation);
    case TfliteOperator::fullyConnected: return defineFullyConnected(operation);
    case TfliteOperator::logistic: return defineLogistic(operation);
    case TfliteOperator::dequantize: return dequantize(operation);
    case TfliteOperator::concatenation: return checkJoin(operation);
    default: return fail(QStringLiteral("the model uses operator code %1, which this graph does not run").arg(operation.code));
  }
}

const std::vector<float>* XnnGraphBuilder::floatConstant(std::int32_t tensor) {
  if (tensor < 0) return nullptr;
  if (auto found = dequantised_.find(tensor); found != dequantised_.end()) return &graph_->constants_[found->second];
  const TfliteTensor& entry = model_.tensors()[static_cast<std::size_t>(tensor)];
  const QByteArrayView bytes = model_.constantData(tensor);
  if (entry.rawType != 0 || bytes.isEmpty()) return nullptr;
  std::vector<float> values(entry.elementCount());
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
  dequantised_[tensor] = graph_->constants_.size();
  graph_->constants_.push_back(std::move(values));
  return &graph_->constants_.back();
}

std::optional<std::vector<std::int32_t>> XnnGraphBuilder::intConstant(std::int32_t tensor) {
  if (tensor < 0) return std::nullopt;
  const TfliteTensor& entry = model_.tensors()[static_cast<std::size_t>(tensor)];
  const QByteArrayView bytes = model_.constantData(tensor);
  if (entry.rawType != 2 || bytes.isEmpty()) return std::nullopt;
  std::vector<std::int32_t> values(entry.elementCount());
  std::memcpy(values.data(), bytes.data(), values.size() * sizeof(std::int32_t));
  return values;
}

std::optional<std::uint32_t> XnnGraphBuilder::defineConstant(std::vector<float> values, const Shape& shape) {
  graph_->constants_.push_back(std::move(values));
  std::uint32_t id = 0;
  if (xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, shape.size(), shape.data(), graph_->constants_.back().data(),
                              XNN_INVALID_VALUE_ID, 0, &id) != xnn_status_success)
    return std::nullopt;
  return id;
}

std::optional<std::uint32_t> XnnGraphBuilder::valueOf(std::int32_t tensor) {
  if (tensor < 0) return std::nullopt;
  if (auto found = values_.find(tensor); found != values_.end()) return found->second;
  const std::vector<float>* constant = floatConstant(tensor);
  if (!constant) return std::nullopt;
  const Shape shape = shapeOf(tensor);
  if (XnnGraph::elementCount(shape) != constant->size()) return std::nullopt;
  std::uint32_t id = 0;
  if (xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, shape.size(), shape.data(), constant->data(), XNN_INVALID_VALUE_ID, 0,
                              &id) != xnn_status_success)
    return std::nullopt;
  values_[tensor] = id;
  valueShapes_[tensor] = shape;
  return id;
}

std::optional<std::uint32_t> XnnGraphBuilder::defineOutput(std::int32_t tensor, const Shape& expected) {
  const TfliteTensor& entry = model_.tensors()[static_cast<std::size_t>(tensor)];
  if (entry.rawType != 0 || values_.contains(tensor) || !model_.constantData(tensor).isEmpty()) {
    fail(QStringLiteral("an operation's output is not a fresh float32 tensor"));
    return std::nullopt;
  }
  // MEAN states [N, C] where XNNPACK's pooling gives [N, 1, 1, C]: the counts must still agree.
  const Shape stated = shapeOf(tensor);
  const bool sameCount = XnnGraph::elementCount(stated) == XnnGraph::elementCount(expected);
  if (stated != expected && !(sameCount && expected.size() == 4 && expected[1] == 1 && expected[2] == 1)) {
    fail(QStringLiteral("an operation's stated output shape does not match its inputs"));
    return std::nullopt;
  }
  const auto external = externalIds_.find(tensor);
  const std::uint32_t externalId = external == externalIds_.end() ? XNN_INVALID_VALUE_ID : external->second;
  const std::uint32_t flags = external == externalIds_.end() ? 0 : XNN_VALUE_FLAG_EXTERNAL_OUTPUT;
  std::uint32_t id = 0;
  if (xnn_define_tensor_value(subgraph_, xnn_datatype_fp32, expected.size(), expected.data(), nullptr, externalId, flags, &id) !=
      xnn_status_success) {
    fail(QStringLiteral("XNNPACK refused a tensor"));
    return std::nullopt;
  }
  values_[tensor] = id;
  valueShapes_[tensor] = expected;
  return id;
}

bool XnnGraphBuilder::activationRange(std::int8_t activation, float* low, float* high) {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  switch (static_cast<TfliteActivation>(activation)) {
    case TfliteActivation::none: *low = -infinity, *high = infinity; return true;
    case TfliteActivation::relu: *low = 0, *high = infinity; return true;
    case TfliteActivation::reluMinus1To1: *low = -1, *high = 1; return true;
    case TfliteActivation::relu6: *low = 0, *high = 6; return true;
  }
  return fail(QStringLiteral("an operation uses a fused activation this graph does not run"));
}

bool XnnGraphBuilder::defineConvolution(const TfliteOperation& operation, bool depthwise) {
  const std::int32_t x = input(operation, 0), filter = input(operation, 1), bias = input(operation, 2);
  const auto inputValue = valueOf(x);
  if (!inputValue || !floatConstant(filter)) return fail(QStringLiteral("a convolution without its input or constant filter"));
  const Shape in = valueShapes_.contains(x) ? valueShapes_.at(x) : shapeOf(x);
  const Shape weights = shapeOf(filter);
  if (in.size() != 4 || weights.size() != 4) return fail(QStringLiteral("a convolution's tensors are not 4-D"));
  const TfliteOptions& o = operation.options;
  if (o.strideW < 1 || o.strideH < 1 || o.dilationW < 1 || o.dilationH < 1) return fail(QStringLiteral("a convolution's stride or dilation is not positive"));
  const auto rows = axisPadding(in[1], weights[1], static_cast<std::size_t>(o.strideH), static_cast<std::size_t>(o.dilationH), o.padding);
  const auto columns = axisPadding(in[2], weights[2], static_cast<std::size_t>(o.strideW), static_cast<std::size_t>(o.dilationW), o.padding);
  if (!rows || !columns) return fail(QStringLiteral("a convolution's kernel does not fit its input"));
  const std::size_t channels = in[3];
  std::size_t outputChannels = 0;
  std::size_t groups = 1;
  std::size_t multiplier = 1;
  if (depthwise) {
    if (weights[0] != 1 || o.depthMultiplier < 1 || weights[3] != channels * static_cast<std::size_t>(o.depthMultiplier))
      return fail(QStringLiteral("a depthwise convolution's filter does not match its input"));
    multiplier = static_cast<std::size_t>(o.depthMultiplier);
    outputChannels = weights[3];
  } else {
    if (weights[3] == 0 || channels % weights[3] != 0) return fail(QStringLiteral("a convolution's filter does not match its input"));
    groups = channels / weights[3];
    if (weights[0] % groups != 0) return fail(QStringLiteral("a convolution's filter does not match its groups"));
    outputChannels = weights[0];
  }
  std::uint32_t biasId = XNN_INVALID_VALUE_ID;
  if (bias >= 0) {
    const auto biasValue = valueOf(bias);
    if (!biasValue || shapeOf(bias) != Shape{outputChannels}) return fail(QStringLiteral("a convolution's bias does not match"));
    biasId = *biasValue;
  }
  const auto filterId = valueOf(filter);
  float low = 0, high = 0;
  if (!filterId || !activationRange(o.activation, &low, &high)) return fail(QStringLiteral("a convolution's filter or activation is unusable"));
  const auto output = defineOutput(operation.outputs[0], {in[0], rows->output, columns->output, outputChannels});
  if (!output) return false;
  const auto status = depthwise
      ? xnn_define_depthwise_convolution_2d(subgraph_, rows->before, columns->after, rows->after, columns->before,
                                            static_cast<std::uint32_t>(weights[1]), static_cast<std::uint32_t>(weights[2]),
                                            static_cast<std::uint32_t>(o.strideH), static_cast<std::uint32_t>(o.strideW),
                                            static_cast<std::uint32_t>(o.dilationH), static_cast<std::uint32_t>(o.dilationW),
                                            static_cast<std::uint32_t>(multiplier), channels, low, high, *inputValue, *filterId, biasId,
                                            *output, 0)
      : xnn_define_convolution_2d(subgraph_, rows->before, columns->after, rows->after, columns->before,
                                  static_cast<std::uint32_t>(weights[1]), static_cast<std::uint32_t>(weights[2]),
                                  static_cast<std::uint32_t>(o.strideH), static_cast<std::uint32_t>(o.strideW),
                                  static_cast<std::uint32_t>(o.dilationH), static_cast<std::uint32_t>(o.dilationW),
                                  static_cast<std::uint32_t>(groups), weights[3], outputChannels / groups, low, high, *inputValue,
                                  *filterId, biasId, *output, 0);
  return status == xnn_status_success || fail(QStringLiteral("XNNPACK refused a convolution"));
}

bool XnnGraphBuilder::defineMaxPool(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  if (!inputValue) return fail(QStringLiteral("a pooling without its input"));
  const Shape in = valueShapes_.at(x);
  const TfliteOptions& o = operation.options;
  if (in.size() != 4 || o.strideW < 1 || o.strideH < 1 || o.filterW < 1 || o.filterH < 1)
    return fail(QStringLiteral("a pooling's input or window is unusable"));
  const auto rows = axisPadding(in[1], static_cast<std::size_t>(o.filterH), static_cast<std::size_t>(o.strideH), 1, o.padding);
  const auto columns = axisPadding(in[2], static_cast<std::size_t>(o.filterW), static_cast<std::size_t>(o.strideW), 1, o.padding);
  float low = 0, high = 0;
  if (!rows || !columns || !activationRange(o.activation, &low, &high)) return fail(QStringLiteral("a pooling's window does not fit"));
  const auto output = defineOutput(operation.outputs[0], {in[0], rows->output, columns->output, in[3]});
  if (!output) return false;
  return xnn_define_max_pooling_2d(subgraph_, rows->before, columns->after, rows->after, columns->before,
                                   static_cast<std::uint32_t>(o.filterH), static_cast<std::uint32_t>(o.filterW),
                                   static_cast<std::uint32_t>(o.strideH), static_cast<std::uint32_t>(o.strideW), 1, 1, low, high,
                                   *inputValue, *output, 0) == xnn_status_success ||
         fail(QStringLiteral("XNNPACK refused a pooling"));
}

bool XnnGraphBuilder::defineAdd(const TfliteOperation& operation) {
  const std::int32_t a = input(operation, 0), b = input(operation, 1);
  const auto first = valueOf(a), second = valueOf(b);
  if (!first || !second) return fail(QStringLiteral("an ADD without its inputs"));
  // Broadcast as numpy does: dimensions aligned at the end, each pair equal or one of them 1.
  Shape left = valueShapes_.at(a), right = valueShapes_.at(b);
  if (left.size() < right.size()) std::swap(left, right);
  Shape out = left;
  for (std::size_t i = 0; i < right.size(); ++i) {
    std::size_t& dimension = out[out.size() - 1 - i];
    const std::size_t other = right[right.size() - 1 - i];
    if (dimension == 1) dimension = other;
    else if (other != 1 && other != dimension) return fail(QStringLiteral("an ADD's inputs do not broadcast"));
  }
  float low = 0, high = 0;
  if (!activationRange(operation.options.activation, &low, &high)) return false;
  const auto output = defineOutput(operation.outputs[0], out);
  return output && (xnn_define_add2(subgraph_, low, high, *first, *second, *output, 0) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused an ADD")));
}

bool XnnGraphBuilder::definePad(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  const auto paddings = intConstant(input(operation, 1));
  if (!inputValue || !paddings) return fail(QStringLiteral("a PAD without its input or constant paddings"));
  const Shape in = valueShapes_.at(x);
  if (in.size() > XNN_MAX_TENSOR_DIMS || paddings->size() != in.size() * 2) return fail(QStringLiteral("a PAD's paddings do not match its input"));
  std::array<std::size_t, XNN_MAX_TENSOR_DIMS> before{}, after{};
  Shape out = in;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const std::int32_t pre = (*paddings)[2 * i], post = (*paddings)[2 * i + 1];
    if (pre < 0 || post < 0 || pre > 4096 || post > 4096) return fail(QStringLiteral("a PAD's paddings are out of range"));
    before[i] = static_cast<std::size_t>(pre), after[i] = static_cast<std::size_t>(post);
    out[i] += before[i] + after[i];
  }
  const auto output = defineOutput(operation.outputs[0], out);
  return output && (xnn_define_static_constant_pad(subgraph_, before.data(), after.data(), 0.0f, *inputValue, *output, 0) ==
                        xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a PAD")));
}

bool XnnGraphBuilder::definePrelu(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  const std::vector<float>* slope = floatConstant(input(operation, 1));
  if (!inputValue || !slope) return fail(QStringLiteral("a PRELU without its input or constant slope"));
  const Shape in = valueShapes_.at(x);
  if (in.size() != 4 || slope->size() != in.back()) return fail(QStringLiteral("a PRELU's slope does not match its channels"));
  // XNNPACK takes one slope per channel as a 1-D tensor; the model states it as [1, 1, C].
  const auto slopeId = defineConstant(*slope, {in.back()});
  const auto output = defineOutput(operation.outputs[0], in);
  if (!slopeId || !output) return fail(QStringLiteral("XNNPACK refused a PRELU's tensors"));
  return xnn_define_prelu(subgraph_, *inputValue, *slopeId, *output, 0) == xnn_status_success ||
         fail(QStringLiteral("XNNPACK refused a PRELU"));
}

bool XnnGraphBuilder::defineResize(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  const auto size = intConstant(input(operation, 1));
  if (!inputValue || !size || size->size() != 2 || (*size)[0] < 1 || (*size)[1] < 1 || (*size)[0] > 8192 || (*size)[1] > 8192)
    return fail(QStringLiteral("a RESIZE_BILINEAR without its input or a usable size"));
  const Shape in = valueShapes_.at(x);
  if (in.size() != 4) return fail(QStringLiteral("a RESIZE_BILINEAR's input is not 4-D"));
  const auto height = static_cast<std::size_t>((*size)[0]), width = static_cast<std::size_t>((*size)[1]);
  std::uint32_t flags = 0;
  if (operation.options.alignCorners) flags |= XNN_FLAG_ALIGN_CORNERS;
  else if (!operation.options.halfPixelCenters) flags |= XNN_FLAG_TENSORFLOW_LEGACY_MODE;
  const auto output = defineOutput(operation.outputs[0], {in[0], height, width, in[3]});
  return output && (xnn_define_static_resize_bilinear_2d(subgraph_, height, width, *inputValue, *output, flags) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a RESIZE_BILINEAR")));
}

bool XnnGraphBuilder::defineReshape(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  if (!inputValue) return fail(QStringLiteral("a RESHAPE without its input"));
  const Shape out = shapeOf(operation.outputs[0]);
  if (out.empty() || out.size() > XNN_MAX_TENSOR_DIMS || XnnGraph::elementCount(out) != XnnGraph::elementCount(valueShapes_.at(x)))
    return fail(QStringLiteral("a RESHAPE changes the number of elements"));
  const auto output = defineOutput(operation.outputs[0], out);
  return output && (xnn_define_static_reshape(subgraph_, out.size(), out.data(), *inputValue, *output, 0) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a RESHAPE")));
}

bool XnnGraphBuilder::defineMean(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  const auto axes = intConstant(input(operation, 1));
  if (!inputValue || !axes) return fail(QStringLiteral("a MEAN without its input or constant axes"));
  const Shape in = valueShapes_.at(x);
  const std::set<std::int32_t> axisSet(axes->begin(), axes->end());
  if (in.size() != 4 || axisSet != std::set<std::int32_t>{1, 2}) return fail(QStringLiteral("a MEAN over other axes than height and width"));
  const auto output = defineOutput(operation.outputs[0], {in[0], 1, 1, in[3]});
  float low = -std::numeric_limits<float>::infinity(), high = std::numeric_limits<float>::infinity();
  return output && (xnn_define_global_average_pooling_2d(subgraph_, low, high, *inputValue, *output, 0) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a MEAN")));
}

bool XnnGraphBuilder::defineFullyConnected(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0), weights = input(operation, 1), bias = input(operation, 2);
  const auto inputValue = valueOf(x);
  if (!inputValue || !floatConstant(weights)) return fail(QStringLiteral("a FULLY_CONNECTED without its input or constant weights"));
  const Shape filter = shapeOf(weights);
  const std::size_t inputs = XnnGraph::elementCount(valueShapes_.at(x));
  if (filter.size() != 2 || filter[1] == 0 || inputs % filter[1] != 0) return fail(QStringLiteral("a FULLY_CONNECTED's weights do not match its input"));
  std::uint32_t biasId = XNN_INVALID_VALUE_ID;
  if (bias >= 0) {
    const auto biasValue = valueOf(bias);
    if (!biasValue || shapeOf(bias) != Shape{filter[0]}) return fail(QStringLiteral("a FULLY_CONNECTED's bias does not match"));
    biasId = *biasValue;
  }
  const auto filterId = valueOf(weights);
  float low = 0, high = 0;
  if (!filterId || !activationRange(operation.options.activation, &low, &high)) return false;
  const Shape stated = shapeOf(operation.outputs[0]);
  if (stated.empty() || stated.back() != filter[0] || XnnGraph::elementCount(stated) != inputs / filter[1] * filter[0])
    return fail(QStringLiteral("a FULLY_CONNECTED's stated output does not match"));
  const auto output = defineOutput(operation.outputs[0], stated);
  return output && (xnn_define_fully_connected(subgraph_, low, high, *inputValue, *filterId, biasId, *output, 0) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a FULLY_CONNECTED")));
}

bool XnnGraphBuilder::defineLogistic(const TfliteOperation& operation) {
  const std::int32_t x = input(operation, 0);
  const auto inputValue = valueOf(x);
  if (!inputValue) return fail(QStringLiteral("a LOGISTIC without its input"));
  const auto output = defineOutput(operation.outputs[0], valueShapes_.at(x));
  return output && (xnn_define_sigmoid(subgraph_, *inputValue, *output, 0) == xnn_status_success ||
                    fail(QStringLiteral("XNNPACK refused a LOGISTIC")));
}

bool XnnGraphBuilder::dequantize(const TfliteOperation& operation) {
  const std::int32_t source = input(operation, 0), target = operation.outputs[0];
  const TfliteTensor& from = model_.tensors()[static_cast<std::size_t>(source < 0 ? 0 : source)];
  const QByteArrayView bytes = model_.constantData(source);
  if (source < 0 || from.rawType != 1 || bytes.isEmpty()) return fail(QStringLiteral("a DEQUANTIZE of something other than a float16 constant"));
  const TfliteTensor& to = model_.tensors()[static_cast<std::size_t>(target)];
  if (to.rawType != 0 || to.shape != from.shape || dequantised_.contains(target) || values_.contains(target))
    return fail(QStringLiteral("a DEQUANTIZE's output does not match its input"));
  std::vector<float> values(from.elementCount());
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::uint16_t half = 0;
    std::memcpy(&half, bytes.data() + 2 * i, sizeof half);
    values[i] = halfToFloat(half);
  }
  dequantised_[target] = graph_->constants_.size();
  graph_->constants_.push_back(std::move(values));
  return true;
}

bool XnnGraphBuilder::checkJoin(const TfliteOperation& operation) {
  if (!joinedOutputs_.contains(operation.outputs[0])) return fail(QStringLiteral("a CONCATENATION inside the graph, which XNNPACK cannot run"));
  for (std::int32_t part : operation.inputs)
    if (!values_.contains(part)) return fail(QStringLiteral("a CONCATENATION joins a tensor not computed before it"));
  values_[operation.outputs[0]] = XNN_INVALID_VALUE_ID;  // marks it produced; no node reads it
  return true;
}
