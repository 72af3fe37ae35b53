#include <gtest/gtest.h>

#include <cmath>

#include "gestures/landmarks/tflite_model.h"
#include "gestures/landmarks/xnn_graph.h"
#include "gestures/landmarks/xnn_graph_builder.h"
#include "hand_model_fixture.h"
#include "tiny_model.h"

namespace {

using tinymodel::Option;
using tinymodel::Tensor;
namespace op = TfliteOperator;

std::unique_ptr<XnnGraph> buildTiny(const tinymodel::Model& model, QString* error = nullptr) {
  const auto parsed = TfliteModel::parse(tinymodel::write(model), error);
  if (!parsed) return nullptr;
  return XnnGraph::build(*parsed, nullptr, error);
}

std::vector<float> ramp(std::size_t count, float step) {
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = step * static_cast<float>(i) - 1.0f;
  return values;
}

// A plain NHWC convolution with TFLite's SAME padding: the reference the graph must agree with.
std::vector<float> referenceConvolution(const std::vector<float>& in, int h, int w, int c, const std::vector<float>& filter, int o,
                                        int k, int stride, const std::vector<float>& bias, bool relu) {
  const int oh = (h + stride - 1) / stride, ow = (w + stride - 1) / stride;
  const int padTop = std::max((oh - 1) * stride + k - h, 0) / 2, padLeft = std::max((ow - 1) * stride + k - w, 0) / 2;
  std::vector<float> out(static_cast<std::size_t>(oh * ow * o));
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x)
      for (int oc = 0; oc < o; ++oc) {
        float sum = bias[static_cast<std::size_t>(oc)];
        for (int ky = 0; ky < k; ++ky)
          for (int kx = 0; kx < k; ++kx) {
            const int iy = y * stride + ky - padTop, ix = x * stride + kx - padLeft;
            if (iy < 0 || ix < 0 || iy >= h || ix >= w) continue;
            for (int ic = 0; ic < c; ++ic)
              sum += in[static_cast<std::size_t>((iy * w + ix) * c + ic)] * filter[static_cast<std::size_t>(((oc * k + ky) * k + kx) * c + ic)];
          }
        out[static_cast<std::size_t>((y * ow + x) * o + oc)] = relu ? std::max(sum, 0.0f) : sum;
      }
  return out;
}

}  // namespace

TEST(XnnGraph, convertsHalfFloatsExactly) {
  const std::vector<std::pair<std::uint16_t, float>> cases{
      {0x3c00, 1.0f}, {0xc000, -2.0f}, {0x3555, 0.333251953125f}, {0x7bff, 65504.0f}, {0x0001, 5.9604644775390625e-8f},
      {0x03ff, 6.097555160522461e-5f}, {0x0000, 0.0f}, {0x7c00, INFINITY}, {0xfc00, -INFINITY}};
  for (const auto& [half, expected] : cases) EXPECT_EQ(XnnGraphBuilder::halfToFloat(half), expected) << std::hex << half;
  EXPECT_TRUE(std::isnan(XnnGraphBuilder::halfToFloat(0x7e00)));
  EXPECT_TRUE(std::signbit(XnnGraphBuilder::halfToFloat(0x8000)));
}

TEST(XnnGraph, runsAConvolutionAsTheReferenceDoes) {
  // 5×5×2 input, 3×3 kernel, stride 2, SAME padding (asymmetric here), bias, RELU; the filter
  // comes as float16 behind a DEQUANTIZE as in the hand models.
  const int h = 5, w = 5, c = 2, o = 3, k = 3;
  std::vector<std::uint16_t> halves;
  std::vector<float> filter;
  for (int i = 0; i < o * k * k * c; ++i) {
    const float value = static_cast<float>((i % 7) - 3) * 0.25f;  // exact in float16
    filter.push_back(value);
    halves.push_back(static_cast<std::uint16_t>(0));
  }
  for (std::size_t i = 0; i < filter.size(); ++i) {
    // Encode the quarter steps: ±0.25, ±0.5, ±0.75 and 0.
    const float v = filter[i];
    const std::uint16_t magnitude = v == 0 ? 0 : std::fabs(v) == 0.25f ? 0x3400 : std::fabs(v) == 0.5f ? 0x3800 : 0x3a00;
    halves[i] = static_cast<std::uint16_t>(magnitude | (v < 0 ? 0x8000 : 0));
  }
  const std::vector<float> bias{0.5f, -0.25f, 0.0f};
  const tinymodel::Model model{
      {Tensor{{1, h, w, c}}, Tensor{{o, k, k, c}, 1, tinymodel::halves(halves)}, Tensor{{o, k, k, c}},
       Tensor{{o}, 0, tinymodel::floats(bias)}, Tensor{{1, 3, 3, o}}},
      {{op::dequantize, {1}, {2}, {}}, {op::conv2d, {0, 2, 3}, {4}, {Option{0, 1, 0}, Option{1, 4, 2}, Option{2, 4, 2}, Option{3, 1, 1}}}},
      {0},
      {4}};
  QString error;
  const auto graph = buildTiny(model, &error);
  ASSERT_TRUE(graph) << error.toStdString();
  const std::vector<float> input = ramp(h * w * c, 0.05f);
  std::copy(input.begin(), input.end(), graph->input().begin());
  ASSERT_TRUE(graph->run());
  const std::vector<float> expected = referenceConvolution(input, h, w, c, filter, o, k, 2, bias, true);
  ASSERT_EQ(graph->outputs().size(), 1u);
  const auto& out = graph->outputs()[0].values;
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-5) << i;
}

TEST(XnnGraph, joinsAConcatenatedOutputAfterTheRun) {
  // x [1,2,3] → LOGISTIC → a [1,2,3]; x → PAD one row above and below → b [1,4,3]; out = a ++ b.
  const tinymodel::Model model{
      {Tensor{{1, 2, 3}}, Tensor{{1, 2, 3}}, Tensor{{3, 2}, 2, tinymodel::ints({0, 0, 1, 1, 0, 0})}, Tensor{{1, 4, 3}}, Tensor{{1, 6, 3}}},
      {{op::logistic, {0}, {1}, {}}, {op::pad, {0, 2}, {3}, {}}, {op::concatenation, {1, 3}, {4}, {Option{0, 4, 1}}}},
      {0},
      {4}};
  QString error;
  const auto graph = buildTiny(model, &error);
  ASSERT_TRUE(graph) << error.toStdString();
  const std::vector<float> input{0, 1, 2, 3, 4, 5};
  std::copy(input.begin(), input.end(), graph->input().begin());
  ASSERT_TRUE(graph->run());
  std::vector<float> expected;
  for (float v : input) expected.push_back(1.0f / (1.0f + std::exp(-v)));
  for (float v : std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}) expected.push_back(v);
  const auto& out = graph->outputs()[0];
  EXPECT_EQ(out.shape, (std::vector<std::size_t>{1, 6, 3}));
  ASSERT_EQ(out.values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(out.values[i], expected[i], 1e-5) << i;
}

TEST(XnnGraph, refusesModelsThatDisagreeWithThemselves) {
  const auto filter = Tensor{{2, 3, 3, 1}, 0, tinymodel::floats(std::vector<float>(18, 0.5f))};
  const std::vector<Option> same{Option{0, 1, 0}, Option{1, 4, 1}, Option{2, 4, 1}};
  struct Case {
    const char* name;
    tinymodel::Model model;
  };
  const std::vector<Case> cases{
      // XNNPACK writes the 4×4 result into the buffer of the stated shape: a smaller one must be refused.
      {"stated output smaller than computed", {{Tensor{{1, 4, 4, 1}}, filter, Tensor{{1, 2, 2, 2}}}, {{op::conv2d, {0, 1, -1}, {2}, same}}, {0}, {2}}},
      {"filter computed at run time", {{Tensor{{1, 4, 4, 1}}, Tensor{{2, 3, 3, 1}}, Tensor{{1, 4, 4, 2}}}, {{op::conv2d, {0, 1, -1}, {2}, same}}, {0}, {2}}},
      {"an operation this graph does not run",
       {{Tensor{{1, 4}}, Tensor{{1, 4}}}, {{18 /* MUL */, {0, 0}, {1}, {}}}, {0}, {1}}},
      {"a concatenation inside the graph",
       {{Tensor{{1, 2}}, Tensor{{1, 4}}, Tensor{{1, 4}}}, {{op::concatenation, {0, 0}, {1}, {Option{0, 4, 1}}}, {op::logistic, {1}, {2}, {}}}, {0}, {2}}},
      {"an output computed twice",
       {{Tensor{{1, 2}}, Tensor{{1, 2}}}, {{op::logistic, {0}, {1}, {}}, {op::logistic, {0}, {1}, {}}}, {0}, {1}}},
      {"an input used before it is computed",
       {{Tensor{{1, 2}}, Tensor{{1, 2}}, Tensor{{1, 2}}}, {{op::logistic, {1}, {2}, {}}, {op::logistic, {0}, {1}, {}}}, {0}, {2}}},
      {"a pad with negative paddings",
       {{Tensor{{1, 2}}, Tensor{{2, 2}, 2, tinymodel::ints({0, 0, -1, 0})}, Tensor{{1, 1}}}, {{op::pad, {0, 1}, {2}, {}}}, {0}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_FALSE(buildTiny(c.model, &error));
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(XnnGraph, runsTheRealModelsToFiniteOutputs) {
  for (const char* file : {"palm_detection_full.tflite", "hand_landmark_full.tflite", "palm_detection_lite.tflite", "hand_landmark_lite.tflite"}) {
    SCOPED_TRACE(file);
    QString error;
    const auto model = TfliteModel::parse(handmodels::read(QString::fromLatin1(file)), &error);
    ASSERT_TRUE(model) << error.toStdString();
    const auto graph = XnnGraph::build(*model, nullptr, &error);
    ASSERT_TRUE(graph) << error.toStdString();
    std::fill(graph->input().begin(), graph->input().end(), 0.5f);
    ASSERT_TRUE(graph->run());
    for (const auto& output : graph->outputs())
      for (float value : output.values) ASSERT_TRUE(std::isfinite(value));
  }
}

namespace {

struct OperationCase {
  const char* name;
  tinymodel::Model model;
  std::vector<float> input;
  std::vector<float> expected;
};

// Half-pixel-free bilinear resizing as the models' RESIZE_BILINEAR (no aligned corners) does it.
std::vector<float> referenceResize(const std::vector<float>& in, int h, int w, int oh, int ow) {
  std::vector<float> out;
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      const float sy = static_cast<float>(y) * h / oh, sx = static_cast<float>(x) * w / ow;
      const int y0 = static_cast<int>(sy), x0 = static_cast<int>(sx);
      const int y1 = std::min(y0 + 1, h - 1), x1 = std::min(x0 + 1, w - 1);
      const float ay = sy - y0, ax = sx - x0;
      auto at = [&](int yy, int xx) { return in[static_cast<std::size_t>(yy * w + xx)]; };
      out.push_back((at(y0, x0) * (1 - ax) + at(y0, x1) * ax) * (1 - ay) + (at(y1, x0) * (1 - ax) + at(y1, x1) * ax) * ay);
    }
  return out;
}

std::vector<OperationCase> operationCases() {
  std::vector<OperationCase> cases;
  {
    // Depthwise 2×2, two channels, multiplier 2, VALID: out[y,x,2c+m] = Σ in[y+i,x+j,c]·f[i,j,2c+m] + b.
    const std::vector<float> in = ramp(18, 0.1f), filter = ramp(16, 0.125f), bias{0.5f, -0.5f, 1.0f, 0.0f};
    std::vector<float> expected;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        for (int oc = 0; oc < 4; ++oc) {
          float sum = bias[static_cast<std::size_t>(oc)];
          for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
              sum += in[static_cast<std::size_t>(((y + i) * 3 + x + j) * 2 + oc / 2)] * filter[static_cast<std::size_t>((i * 2 + j) * 4 + oc)];
          expected.push_back(sum);
        }
    cases.push_back({"depthwise convolution",
                     {{Tensor{{1, 3, 3, 2}}, Tensor{{1, 2, 2, 4}, 0, tinymodel::floats(filter)}, Tensor{{4}, 0, tinymodel::floats(bias)},
                       Tensor{{1, 2, 2, 4}}},
                      {{op::depthwiseConv2d, {0, 1, 2}, {3}, {Option{0, 1, 1}, Option{1, 4, 1}, Option{2, 4, 1}, Option{3, 4, 2}}}},
                      {0},
                      {3}},
                     in,
                     expected});
  }
  cases.push_back({"max pooling 2×2, stride 2, SAME on an odd size",
                   {{Tensor{{1, 3, 3, 1}}, Tensor{{1, 2, 2, 1}}},
                    {{op::maxPool2d, {0}, {1}, {Option{0, 1, 0}, Option{1, 4, 2}, Option{2, 4, 2}, Option{3, 4, 2}, Option{4, 4, 2}}}},
                    {0},
                    {1}},
                   {0, 1, 2, 3, 4, 5, 6, 7, 8},
                   {4, 5, 7, 8}});
  cases.push_back({"PRELU with a slope per channel",
                   {{Tensor{{1, 1, 2, 2}}, Tensor{{1, 1, 2}, 0, tinymodel::floats({0.5f, 0.25f})}, Tensor{{1, 1, 2, 2}}},
                    {{op::prelu, {0, 1}, {2}, {}}},
                    {0},
                    {2}},
                   {-1, 2, -3, 4},
                   {-0.5f, 2, -1.5f, 4}});
  cases.push_back({"MEAN over height and width, then FULLY_CONNECTED and LOGISTIC",
                   {{Tensor{{1, 2, 2, 2}}, Tensor{{2}, 2, tinymodel::ints({1, 2})}, Tensor{{1, 2}},
                     Tensor{{3, 2}, 0, tinymodel::floats({1, 0, 0, 1, 1, -1})}, Tensor{{3}, 0, tinymodel::floats({0, 1, 0})}, Tensor{{1, 3}},
                     Tensor{{1, 3}}},
                    {{op::mean, {0, 1}, {2}, {}}, {op::fullyConnected, {2, 3, 4}, {5}, {}}, {op::logistic, {5}, {6}, {}}},
                    {0},
                    {6}},
                   {1, 10, 2, 20, 3, 30, 4, 40},
                   {1 / (1 + std::exp(-2.5f)), 1 / (1 + std::exp(-26.0f)), 1 / (1 + std::exp(22.5f))}});
  cases.push_back({"RESIZE_BILINEAR doubling",
                   {{Tensor{{1, 2, 3, 1}}, Tensor{{2}, 2, tinymodel::ints({4, 6})}, Tensor{{1, 4, 6, 1}}},
                    {{op::resizeBilinear, {0, 1}, {2}, {}}},
                    {0},
                    {2}},
                   {0, 1, 2, 3, 5, 8},
                   referenceResize({0, 1, 2, 3, 5, 8}, 2, 3, 4, 6)});
  return cases;
}

}  // namespace

TEST(XnnGraph, runsEachOperationAsAPlainLoopDoes) {
  for (const OperationCase& c : operationCases()) {
    SCOPED_TRACE(c.name);
    QString error;
    const auto graph = buildTiny(c.model, &error);
    ASSERT_TRUE(graph) << error.toStdString();
    ASSERT_EQ(graph->input().size(), c.input.size());
    std::copy(c.input.begin(), c.input.end(), graph->input().begin());
    ASSERT_TRUE(graph->run());
    const auto& out = graph->outputs()[0].values;
    ASSERT_EQ(out.size(), c.expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-5) << i;
  }
}
