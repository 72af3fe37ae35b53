// The preflight sheet offscreen: one outcome per press, the audit it shows once its (held) loader
// answers, the hazards that follow the model without being asked again while painting, fork
// candidates, servers awaiting approval, late answers after the sheet is gone, and outside text
// that stays plain and bounded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSettings>

#include "gateways/tendrel_gateway_seams.h"
#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_mcp_spawn.h"
#include "tendrel/view/preflight_audit_section.h"
#include "tendrel/view/preflight_hazards_section.h"
#include "tendrel/view/tendrel_preflight_sheet.h"

namespace {

using Kind = PreflightFinding::Kind;
using Status = McpServerAudit::Status;

// A loader that keeps the request until the test answers it.
struct HeldLoader {
  struct Call {
    QString cwd;
    QPointer<QObject> context;
    TendrelPreflightSheet::AuditDone done;
  };
  QList<Call> calls;
  TendrelPreflightSheet::AuditLoader loader() {
    return [this](const QString& cwd, const std::optional<QString>&, const std::optional<TendrelContextAudit>&,
                  QObject* context, TendrelPreflightSheet::AuditDone done) { calls << Call{cwd, context, std::move(done)}; };
  }
  void answer(const PreflightAuditSnapshot& snapshot) {
    ASSERT_EQ(calls.size(), 1);
    calls.first().done(snapshot);
  }
};

PreflightAuditSnapshot twoServers() {
  PreflightAuditSnapshot audit;
  audit.mcpServers = {{"a", "ok", Status::connected}, {"b", "auth", Status::needsAuth}};
  audit.instructions = {{"/tmp/proj/CLAUDE.md", 640, 9000, InstructionFileAudit::Kind::claudeMd}};
  audit.findings = {{Kind::instructionFileLarge, PreflightFinding::Severity::warning, "CLAUDE.md:640"}};
  return audit;
}

QStringList texts(const QWidget* root) {
  QStringList out;
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (!label->isHidden()) out << label->text();
  for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
    if (!button->isHidden()) out << button->text();
  return out;
}

bool anyContains(const QStringList& list, const QString& part) {
  for (const QString& text : list)
    if (text.contains(part)) return true;
  return false;
}

class PreflightSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TendrelGatewaySeams::install();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }

  TendrelPreflightSheet* make(QList<TendrelForkCandidate> candidates = {}) {
    TendrelPreflightSheet::Inputs inputs;
    inputs.request = {folder, AmbrelConfig::standard()};
    inputs.hazards = [this](const std::optional<QString>& model) {
      ++hazardCalls;
      QList<TendrelHazard> list{{TendrelHazard::Kind::customGateway, "ANTHROPIC_BASE_URL"}};
      if (model == QString("claude-fable-5")) list << TendrelHazard{TendrelHazard::Kind::expensiveModel, "Fable 5"};
      if (model == QString("claude-haiku-4-5")) list.clear();
      return list;
    };
    inputs.candidates = std::move(candidates);
    inputs.onOpen = [this](const AmbrelConfig& config) { opened << config; };
    inputs.onOpenForking = [this](const AmbrelConfig& config, const QUuid& from) { forked << std::pair(config, from); };
    inputs.onCancel = [this] { ++cancels; };
    inputs.loadAudit = held.loader();
    inputs.awaitingApproval = [this](const QString&) { return awaiting; };
    inputs.now = [this] { return now; };
    sheet = new TendrelPreflightSheet(std::move(inputs));
    sheet->show();
    return sheet;
  }
  void TearDown() override { delete sheet.data(); }
  int outcomes() const { return int(opened.size() + forked.size()) + cancels; }
  void pickModel(const QString& id) { sheet->modelPicker()->setCurrentIndex(sheet->modelPicker()->findData(id)); }

  QString folder = QStringLiteral("/tmp/proj");
  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  HeldLoader held;
  QList<TendrelMcpSpawn::AwaitingApproval> awaiting;
  QPointer<TendrelPreflightSheet> sheet;
  QList<AmbrelConfig> opened;
  QList<std::pair<AmbrelConfig, QUuid>> forked;
  int cancels = 0;
  int hazardCalls = 0;
};

TEST_F(PreflightSheetTest, TitledWithTheFolderAndSizedAsASheet) {
  make();
  EXPECT_TRUE(anyContains(texts(sheet), "proj"));
  EXPECT_EQ(sheet->windowTitle(), localizedFormat("Preflight Title", {"proj"}));
  EXPECT_EQ(sheet->width(), TendrelPreflightSheet::kWidth);
  EXPECT_LE(sheet->maximumHeight(), TendrelPreflightSheet::kMaxHeight);
  EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
  EXPECT_EQ(held.calls.size(), 1) << "the audit loads once, when shown";
  EXPECT_EQ(held.calls.first().cwd, folder);
  EXPECT_EQ(held.calls.first().context, sheet.data()) << "the sheet is the answer's context";
  EXPECT_TRUE(sheet->auditSection()->loading());
  EXPECT_TRUE(sheet->memoryToggle()->isChecked());
  EXPECT_EQ(sheet->modelPicker()->currentText(), "Opus 5");
  EXPECT_FALSE(sheet->originPicker()) << "no candidates, no origin picker";
  sheet->hide();
  sheet->show();
  EXPECT_EQ(held.calls.size(), 1);
}

TEST_F(PreflightSheetTest, EachPressTellsExactlyOneOutcome) {
  const struct {
    const char* press;
    int opens;
    int cancels;
  } cases[] = {{"open", 1, 0}, {"cancel", 0, 1}, {"escape", 0, 1}, {"return", 1, 0}};
  for (const auto& c : cases) {
    opened.clear();
    cancels = 0;
    make();
    const QString press = c.press;
    for (int twice = 0; twice < 2; ++twice) {
      if (press == "open") sheet->openButton()->click();
      if (press == "cancel") sheet->cancelButton()->click();
      if (press == "escape" || press == "return") {
        QKeyEvent key(QEvent::KeyPress, press == "escape" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(sheet, &key);
      }
    }
    EXPECT_EQ(opened.size(), c.opens) << c.press;
    EXPECT_EQ(cancels, c.cancels) << c.press;
    EXPECT_TRUE(sheet->openButton()->isEnabled() && sheet->cancelButton()->isEnabled()) << "never disabled";
    delete sheet.data();
  }
}

TEST_F(PreflightSheetTest, OpenBeforeTheAuditDisablesNothing) {
  make();
  sheet->openButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.first().disabledMcpServers.isEmpty());
  EXPECT_EQ(opened.first().model, QString("claude-opus-5"));
  EXPECT_EQ(opened.first().effort, QString("medium"));
  EXPECT_TRUE(opened.first().disableAutoMemory);
}

TEST_F(PreflightSheetTest, TheAuditListsServersUntickedAndTheTickedOnesAreKept) {
  make();
  held.answer(twoServers());
  PreflightAuditSection* audit = sheet->auditSection();
  EXPECT_FALSE(audit->loading());
  EXPECT_EQ(audit->shownBlocks(), (QStringList{"mcp", "instructions", "skills"}));
  ASSERT_TRUE(audit->checkbox("a") && audit->checkbox("b"));
  EXPECT_FALSE(audit->checkbox("a")->isChecked());
  EXPECT_FALSE(audit->checkbox("b")->isChecked());
  const QStringList shown = texts(sheet);
  EXPECT_TRUE(anyContains(shown, localized("Preflight Finding instructionFileLarge")));
  EXPECT_TRUE(anyContains(shown, "CLAUDE.md:640"));
  EXPECT_TRUE(anyContains(shown, localized("Preflight Skills Empty")));
  // The warning shows only for a ticked server that is not connected.
  EXPECT_TRUE(audit->unpluggedWarning()->isHidden());
  audit->checkbox("a")->click();
  EXPECT_TRUE(audit->unpluggedWarning()->isHidden());
  audit->checkbox("b")->click();
  EXPECT_FALSE(audit->unpluggedWarning()->isHidden());
  audit->checkbox("a")->click();
  sheet->openButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().disabledMcpServers, QStringList{"a"});
}

TEST_F(PreflightSheetTest, AnEmptyAuditShowsOnlyTheSkillsBlock) {
  make();
  held.answer({});
  EXPECT_EQ(sheet->auditSection()->shownBlocks(), QStringList{"skills"});
  PreflightAuditSnapshot cli;
  cli.findings = {{Kind::cliUnavailable, PreflightFinding::Severity::warning, "claude"}};
  delete sheet.data();
  held.calls.clear();
  make();
  held.answer(cli);
  EXPECT_EQ(sheet->auditSection()->shownBlocks(), (QStringList{"mcp", "skills"}));
  EXPECT_FALSE(sheet->auditSection()->unpluggedWarning()) << "no servers, no list";
}

TEST_F(PreflightSheetTest, HazardsFollowTheModelAndAreNotAskedWhilePainting) {
  make();
  const int afterOpen = hazardCalls;
  EXPECT_GE(afterOpen, 1);
  EXPECT_EQ(sheet->hazardsSection()->hazards().size(), 1);
  for (int i = 0; i < 3; ++i) sheet->grab();
  EXPECT_EQ(hazardCalls, afterOpen) << "painting asks nothing";
  pickModel("claude-fable-5");
  ASSERT_EQ(sheet->hazardsSection()->hazards().size(), 2);
  EXPECT_EQ(sheet->hazardsSection()->hazards().last().kind, TendrelHazard::Kind::expensiveModel);
  EXPECT_FALSE(sheet->hazardsSection()->isHidden());
  pickModel("claude-opus-5");
  EXPECT_EQ(sheet->hazardsSection()->hazards().size(), 1);
  pickModel("claude-haiku-4-5");
  EXPECT_TRUE(sheet->hazardsSection()->isHidden()) << "no hazard, no section";
  EXPECT_EQ(hazardCalls, afterOpen + 3);
  sheet->recomputeHazards();
  EXPECT_EQ(hazardCalls, afterOpen + 4);
  // The hint and the budget options follow too.
  EXPECT_EQ(sheet->modelHint()->text(), localized("Preflight Model Hint Haiku"));
  EXPECT_EQ(sheet->autocompactPicker()->currentData().toLongLong(), sheet->state().autocompact);
}

TEST_F(PreflightSheetTest, ForkCandidatesChooseTheOutcome) {
  const QUuid card = QUuid::createUuid();
  make({{card, "api", now.addSecs(600), 48000, 0.02}});
  ASSERT_TRUE(sheet->originPicker());
  EXPECT_TRUE(anyContains(texts(sheet), localizedFormat("Preflight Candidate", {"api", "10", "48k"})));
  sheet->originPicker()->button(1)->click();
  sheet->originPicker()->button(0)->click();
  sheet->originPicker()->button(1)->click();
  sheet->openButton()->click();
  ASSERT_EQ(forked.size(), 1);
  EXPECT_EQ(forked.first().second, card);
  EXPECT_TRUE(opened.isEmpty());
  delete sheet.data();
  held.calls.clear();
  make({{card, "api", now.addSecs(600), 48000, std::nullopt}});
  sheet->originPicker()->button(1)->click();
  sheet->originPicker()->button(0)->click();
  sheet->openButton()->click();
  EXPECT_EQ(opened.size(), 1) << "from scratch again opens fresh";
}

TEST_F(PreflightSheetTest, APendingServerShowsWhereItComesFromAndIsApprovedOnlyWhenTicked) {
  const QString digest = QStringLiteral("0f00");
  awaiting = {{"b", folder + "/.mcp.json", digest, "/bin/cat -u"}};
  const QString key = TendrelMcpSpawn::approvalKey(folder, "b");
  for (bool tick : {false, true}) {
    QSettings().remove(key);
    opened.clear();
    held.calls.clear();
    make();
    PreflightAuditSnapshot audit;
    audit.mcpServers = {{"a", {}, Status::connected}, {"b", {}, Status::pending}};
    held.answer(audit);
    const QStringList shown = texts(sheet);
    EXPECT_TRUE(anyContains(shown, folder + "/.mcp.json"));
    EXPECT_TRUE(anyContains(shown, "/bin/cat -u"));
    if (tick) sheet->auditSection()->checkbox("b")->click();
    sheet->openButton()->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QSettings().value(key).toString(), tick ? digest : QString()) << tick;
    EXPECT_EQ(opened.first().disabledMcpServers, tick ? QStringList{"a"} : (QStringList{"a", "b"}));
    delete sheet.data();
  }
  QSettings().remove(key);
}

TEST_F(PreflightSheetTest, ApprovalsReadTheFolderDeclarationsAgainstItsListing) {
  const QString dir = testenv::home() + "/approvals";
  testenv::writeFile(dir + "/.mcp.json", R"({"mcpServers": {"b": {"command": "/bin/cat", "args": ["-u"]}}})");
  TendrelMcpEnvironment::Snapshot listing;
  listing.listOutput = QString::fromUtf8("b: /bin/cat -u - \xE2\x8F\xB8 Pending approval\n");
  listing.loadedAt = QDateTime::currentDateTime();
  TendrelMcpEnvironment::shared().store(dir, listing);
  TendrelPreflightSheet::Inputs inputs;
  inputs.request = {dir, AmbrelConfig::standard()};
  inputs.loadAudit = held.loader();
  inputs.onOpen = [this](const AmbrelConfig& config) { opened << config; };
  sheet = new TendrelPreflightSheet(std::move(inputs));
  sheet->show();
  PreflightAuditSnapshot audit;
  audit.mcpServers = {{"b", {}, Status::pending}};
  held.answer(audit);
  ASSERT_EQ(sheet->awaiting().size(), 1);
  EXPECT_EQ(sheet->awaiting().first().file, dir + "/.mcp.json");
  sheet->auditSection()->checkbox("b")->click();
  sheet->openButton()->click();
  const auto built = TendrelMcpSpawn::build(dir, {"x"}, {}, std::nullopt, listing.listOutput, QMap<QString, QString>{});
  ASSERT_TRUE(built);
  EXPECT_TRUE(built->servers.contains("b")) << "the approved server is in the card's set";
  TendrelMcpEnvironment::shared().clear();
}

TEST_F(PreflightSheetTest, AnAuditAnsweringAfterTheSheetIsGoneChangesNothing) {
  make();
  ASSERT_EQ(held.calls.size(), 1);
  delete sheet.data();
  EXPECT_FALSE(held.calls.first().context) << "the context went with the sheet";
  held.calls.first().done(twoServers());  // no crash under the sanitizers, nothing told
  EXPECT_EQ(outcomes(), 0);
}

TEST_F(PreflightSheetTest, OneSkillAndOneLineReadInTheSingular) {
  make();
  PreflightAuditSnapshot audit;
  audit.instructions = {{"/tmp/proj/CLAUDE.md", 1, 3, InstructionFileAudit::Kind::claudeMd}};
  audit.skills = {{"/tmp/proj/.claude/skills/one/SKILL.md", 1, 40, false, false}};
  held.answer(audit);
  const QString shown = texts(sheet).join(u'\n');
  EXPECT_TRUE(shown.contains(QRegularExpression("(^|\\n)1 skill($|\\n)"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains("CLAUDE.md: 1 line, about")) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QRegularExpression(": 1 line($|\\n)"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains("1 skills") || shown.contains("1 lines")) << shown.toStdString();
}

TEST_F(PreflightSheetTest, OutsideTextStaysPlainAndBounded) {
  make();
  PreflightAuditSnapshot audit;
  const QString markup = QStringLiteral("<b>bold</b>\nsecond line ") + QString(2000, QChar('x'));
  audit.mcpServers = {{markup, markup, Status::connected}};
  audit.findings = {{Kind::heavyPlugin, PreflightFinding::Severity::warning, markup}};
  audit.skills = {{"/tmp/proj/.claude/skills/" + markup + "/SKILL.md", 12, 40, false, false}};
  held.answer(audit);
  for (const QLabel* label : sheet->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().left(40).toStdString();
    EXPECT_LE(label->text().size(), 1200) << label->text().left(40).toStdString();
  }
  QCheckBox* box = sheet->auditSection()->checkbox(markup);
  ASSERT_TRUE(box);
  EXPECT_FALSE(box->text().contains(u'\n'));
  EXPECT_LE(box->text().size(), 130);
  EXPECT_LE(sheet->width(), TendrelPreflightSheet::kWidth);
}

TEST_F(PreflightSheetTest, ManyServersAndSkillsLayOutWithoutHanging) {
  make();
  PreflightAuditSnapshot audit;
  for (int i = 0; i < 500; ++i) audit.mcpServers << McpServerAudit{QString("server-%1").arg(i), {}, Status::connected};
  for (int i = 0; i < 2000; ++i) audit.skills << SkillFileAudit{QString("/p/.claude/skills/s%1/SKILL.md").arg(i), 30, 900, false, false};
  QElapsedTimer clock;
  clock.start();
  held.answer(audit);
  sheet->grab();
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_EQ(sheet->auditSection()->findChildren<QCheckBox*>().size(), 500);
  sheet->openButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.first().disabledMcpServers.size(), 500);
}

}  // namespace
