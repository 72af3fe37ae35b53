#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <set>

#include "gestures/landmarks/tflite_model.h"
#include "gestures/landmarks/xnn_graph.h"
#include "hand_model_fixture.h"
#include "tiny_model.h"

namespace {

std::set<std::int32_t> operatorCodes(const TfliteModel& model) {
  std::set<std::int32_t> codes;
  for (const TfliteOperation& operation : model.operations()) codes.insert(operation.code);
  return codes;
}

std::vector<std::int32_t> tensorShape(const TfliteModel& model, std::int32_t tensor) {
  return model.tensors()[static_cast<std::size_t>(tensor)].shape;
}

struct RealModelCase {
  const char* file;
  std::vector<std::int32_t> input;
  std::vector<std::vector<std::int32_t>> outputs;
  std::set<std::int32_t> codes;
};

namespace op = TfliteOperator;

const std::set<std::int32_t> palmCodes{op::conv2d, op::depthwiseConv2d, op::prelu, op::add, op::maxPool2d, op::pad,
                                       op::resizeBilinear, op::reshape, op::concatenation, op::dequantize};

}  // namespace

TEST(TfliteModel, readsTheFourHandModelsWithTheirShapesAndOperations) {
  const std::vector<RealModelCase> cases{
      {"palm_detection_full.tflite", {1, 192, 192, 3}, {{1, 2016, 18}, {1, 2016, 1}}, palmCodes},
      {"palm_detection_lite.tflite", {1, 192, 192, 3}, {{1, 2016, 18}, {1, 2016, 1}}, palmCodes},
      {"hand_landmark_full.tflite", {1, 224, 224, 3}, {{1, 63}, {1, 1}, {1, 1}, {1, 63}},
       {op::conv2d, op::depthwiseConv2d, op::add, op::mean, op::fullyConnected, op::logistic, op::dequantize}},
      {"hand_landmark_lite.tflite", {1, 224, 224, 3}, {{1, 63}, {1, 1}, {1, 1}, {1, 63}},
       {op::conv2d, op::depthwiseConv2d, op::add, op::mean, op::fullyConnected, op::logistic, op::maxPool2d, op::dequantize}},
  };
  for (const RealModelCase& c : cases) {
    SCOPED_TRACE(c.file);
    QString error;
    const auto model = TfliteModel::parse(handmodels::read(QString::fromLatin1(c.file)), &error);
    ASSERT_TRUE(model) << error.toStdString();
    ASSERT_EQ(model->inputs().size(), 1u);
    EXPECT_EQ(tensorShape(*model, model->inputs()[0]), c.input);
    ASSERT_EQ(model->outputs().size(), c.outputs.size());
    for (std::size_t i = 0; i < c.outputs.size(); ++i) EXPECT_EQ(tensorShape(*model, model->outputs()[i]), c.outputs[i]);
    EXPECT_EQ(operatorCodes(*model), c.codes);
    // Every weight is float16 behind a DEQUANTIZE.
    EXPECT_GT(model->operationCount(op::dequantize), 10u);
  }
}

TEST(TfliteModel, refusesTruncatedCopiesAndSurvivesCorruptedOnes) {
  const QByteArray palm = handmodels::read(QStringLiteral("palm_detection_lite.tflite"));
  ASSERT_FALSE(palm.isEmpty());
  for (const qsizetype length : {qsizetype{0}, qsizetype{7}, qsizetype{64}, palm.size() / 2, palm.size() - 1}) {
    SCOPED_TRACE(length);
    QString error;
    EXPECT_FALSE(TfliteModel::parse(palm.left(length), &error));
    EXPECT_FALSE(error.isEmpty());
  }
  // Corrupt the tables at the front and back of the file (the weights sit in between): whatever the
  // reader accepts must also build or be refused by the graph builder without a fault.
  QRandomGenerator random(73);
  int refused = 0;
  for (int round = 0; round < 40; ++round) {
    QByteArray copy = palm;
    for (int flip = 0; flip < 8; ++flip) {
      const bool front = random.bounded(2) == 0;
      const qsizetype at = front ? random.bounded(qsizetype{4096}) : copy.size() - 1 - random.bounded(qsizetype{65536});
      copy[at] = static_cast<char>(random.bounded(256));
    }
    const auto model = TfliteModel::parse(copy);
    if (!model || !XnnGraph::build(*model, nullptr)) ++refused;
  }
  EXPECT_GT(refused, 0);
}

TEST(TfliteModel, refusesIndicesAndSizesThatPointOutsideTheFile) {
  using tinymodel::Tensor;
  const auto addModel = [](Tensor constant, std::vector<std::int32_t> outputs = {2}) {
    return tinymodel::Model{{Tensor{{1, 2}}, std::move(constant), Tensor{{1, 2}}},
                            {{TfliteOperator::add, {0, 1}, {2}, {}}},
                            {0},
                            std::move(outputs)};
  };
  struct Case {
    const char* name;
    tinymodel::Model model;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"buffer index past the list", addModel(Tensor{{1, 2}, 0, {}, 9}), "missing buffer"});
  cases.push_back({"buffer smaller than the shape", addModel(Tensor{{1, 2}, 0, tinymodel::floats({1.0f})}), "does not match its shape"});
  cases.push_back({"negative dimension", addModel(Tensor{{1, -2}, 0, {}}), "negative"});
  cases.push_back({"a tensor of 2^26 elements", addModel(Tensor{{8192, 8192}, 0, {}}), "too large"});
  cases.push_back({"a tensor of an unknown type, too large", addModel(Tensor{{8192, 8192}, 9, {}}), "too large"});
  cases.push_back({"output tensor past the list", addModel(Tensor{{1, 2}, 0, tinymodel::floats({1, 2})}, {7}), "missing tensor"});
  auto badOperand = addModel(Tensor{{1, 2}, 0, tinymodel::floats({1, 2})});
  badOperand.operations[0].inputs = {0, 5};
  cases.push_back({"operand past the list", badOperand, "missing tensor"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString error;
    EXPECT_FALSE(TfliteModel::parse(tinymodel::write(c.model), &error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
  }
  // The same model with sound indices is read.
  EXPECT_TRUE(TfliteModel::parse(tinymodel::write(addModel(Tensor{{1, 2}, 0, tinymodel::floats({1, 2})}))));
}
