// Times the supervisor's views offscreen.
//
// Sheet: a preflight request with an audit of 40 servers and 200 skills that its loader answers at
// once, from the sheet's construction to its first paint. Model change: picking another model,
// which recomputes the hazards (a store-like function over 40 vault variables), the budget options
// and the hint. Instruments: 50 keep-warm instruments and 50 cache bars in two windows, each driven
// by one tick of the shared clock (2 s on) and painted; the instruments' median must stay within 1.5×
// the bars'.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

#include "card/view/cache_bar_explainer.h"
#include "card/view/cache_bar_ticker.h"
#include "card/view/cache_bar_view.h"
#include "../common/median_ms.h"
#include "gateways/tendrel_gateway_seams.h"
#include "kit/theme.h"
#include "tendrel/view/tendrel_bottles_view.h"
#include "tendrel/view/tendrel_preflight_sheet.h"

namespace {

constexpr int kRuns = 21;
constexpr int kCards = 50;

PreflightAuditSnapshot largeAudit() {
  PreflightAuditSnapshot audit;
  for (int i = 0; i < 40; ++i)
    audit.mcpServers << McpServerAudit{QString("server-%1").arg(i), "stdio", i % 3 ? McpServerAudit::Status::connected
                                                                                  : McpServerAudit::Status::needsAuth};
  for (int i = 0; i < 200; ++i)
    audit.skills << SkillFileAudit{QString("/proj/.claude/skills/skill-%1/SKILL.md").arg(i), 40 + i, 2000, false, false};
  audit.instructions = {{"/proj/CLAUDE.md", 640, 9000, InstructionFileAudit::Kind::claudeMd}};
  audit.findings = {{PreflightFinding::Kind::manyMcpServers, PreflightFinding::Severity::warning, "40"},
                    {PreflightFinding::Kind::instructionFileLarge, PreflightFinding::Severity::warning, "CLAUDE.md:640"}};
  audit.contextAudit = TendrelContextAudit{120000, 40000, 80000, 30, 12.5, 0.125, 7};
  return audit;
}

// What the store's hazard check costs, roughly: a pass over an environment of 40 variables.
QList<TendrelHazard> hazards(const std::optional<QString>& model) {
  QMap<QString, QString> environment;
  for (int i = 0; i < 40; ++i) environment.insert(QString("VAR_%1").arg(i), QString("value-%1").arg(i));
  QList<TendrelHazard> list;
  if (environment.contains("DISABLE_PROMPT_CACHING")) list << TendrelHazard{TendrelHazard::Kind::cachingDisabled, {}};
  if (model == QString("claude-fable-5")) list << TendrelHazard{TendrelHazard::Kind::expensiveModel, "Fable 5"};
  return list;
}

std::unique_ptr<TendrelPreflightSheet> makeSheet() {
  TendrelPreflightSheet::Inputs inputs;
  inputs.request = {QStringLiteral("/proj"), AmbrelConfig::standard()};
  inputs.hazards = hazards;
  inputs.loadAudit = [](const QString&, const std::optional<QString>&, const std::optional<TendrelContextAudit>&, QObject*,
                        TendrelPreflightSheet::AuditDone done) { done(largeAudit()); };
  inputs.awaitingApproval = [](const QString&) { return QList<TendrelMcpSpawn::AwaitingApproval>{}; };
  return std::make_unique<TendrelPreflightSheet>(std::move(inputs));
}

double sheetToFirstPaint() {
  return benchcommon::medianMs(kRuns, [] {
    auto sheet = makeSheet();
    sheet->show();
    sheet->repaint();
  });
}

double modelChange() {
  auto sheet = makeSheet();
  sheet->show();
  sheet->repaint();
  const QStringList models{"claude-fable-5", "claude-haiku-4-5", "claude-sonnet-5", "claude-opus-5"};
  return benchcommon::medianMs(kRuns, [&](int run) {
    QComboBox* picker = sheet->modelPicker();
    picker->setCurrentIndex(picker->findData(models[run % models.size()]));
  });
}

// One tick of the shared clock and the paints it asks for (each view repaints only its own
// rectangle, and only when what it draws moved).
double tickAndPaint() {
  return benchcommon::medianMs(kRuns, [] {
    Q_EMIT CacheBarTicker::shared().ticked();
    QCoreApplication::processEvents();
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TendrelGatewaySeams::install();
  const double sheet = sheetToFirstPaint();
  const double change = modelChange();

  const QDateTime armed = QDateTime::currentDateTime();
  QDateTime now = armed;
  CacheBarTicker::shared().clock = [&] { return now; };
  QWidget barsWindow, bottlesWindow;
  auto* bars = new QVBoxLayout(&barsWindow);
  auto* marks = new QVBoxLayout(&bottlesWindow);
  std::vector<TendrelBottlesView*> instruments;
  for (int i = 0; i < kCards; ++i) {
    bars->addWidget(new CacheBarView({armed, 300, std::nullopt, std::nullopt}, QSize(48, 5), Theme::Colors::hairline(),
                                     Theme::Colors::alarm(), &barsWindow));
    auto* view = new TendrelBottlesView(13, &bottlesWindow);
    view->setInputs({i % 4, false, armed, 300, std::nullopt}, now);
    QObject::connect(&CacheBarTicker::shared(), &CacheBarTicker::ticked, view,
                     [view] { view->tick(CacheBarTicker::shared().now()); });
    instruments.push_back(view);
    marks->addWidget(view);
  }
  barsWindow.show();
  bottlesWindow.show();
  barsWindow.repaint();
  bottlesWindow.repaint();
  // Each tick moves the clock 2 s on, as the shared clock does.
  const auto advance = [&] { now = now.addSecs(2); };
  QObject::connect(&CacheBarTicker::shared(), &CacheBarTicker::ticked, &app, advance, Qt::DirectConnection);
  bottlesWindow.hide();
  const double barsMs = tickAndPaint();
  barsWindow.hide();
  bottlesWindow.show();
  const double bottlesMs = tickAndPaint();

  std::printf("preflight sheet, request to first paint (40 servers, 200 skills): %.2f ms (limit 50)\n", sheet);
  std::printf("model change (hazards, options, hint): %.3f ms (limit 5)\n", change);
  std::printf("50 cache bars, one tick painted: %.3f ms\n", barsMs);
  std::printf("50 keep-warm instruments, one tick painted: %.3f ms (limit 2, and 1.5x the bars: %.3f)\n", bottlesMs,
              1.5 * barsMs);
  const bool ok = sheet < 50 && change < 5 && bottlesMs < 2 && bottlesMs <= 1.5 * barsMs;
  std::printf("%s\n", ok ? "within limits" : "OVER A LIMIT");
  return ok ? 0 : 1;
}
