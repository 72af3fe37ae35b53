// The vault window's cloud setup and dotenv import as a user meets them: the real ambrel on a
// private X desktop with openbox and a tray host, a real Secret Service (gnome-keyring) on a
// private bus, and a stand-in agent CLI at ~/.local/bin/claude that logs its arguments and
// environment and answers "ok". Tray menu → cockpit → the key button; a Bedrock vault filled
// from pasted export lines, tested and created; then a dotenv import into a generic vault with
// one line refused and one unticked. Clicks land where the app's debug log says its controls are.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <cstdlib>
#include <functional>
#include <memory>

#include "support/desktop_session.h"
#include "support/loopback_http_server.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kVaultDeskDeadline = std::chrono::seconds(90);

QStringList vaultDeskEvents(const QString& name) {
  QFile file(QDir::homePath() + QStringLiteral("/.ambrel/logs/debug.log"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList found;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
    if (line.contains(QLatin1Char(' ') + name + QLatin1Char(' ')) || line.endsWith(QLatin1Char(' ') + name))
      found.append(line);
  return found;
}

QString vaultDeskField(const QString& line, const QString& name) {
  const QRegularExpression pattern(QLatin1Char(' ') + QRegularExpression::escape(name) + QStringLiteral("=\"([^\"]*)\""));
  return pattern.match(line).captured(1);
}

QPoint vaultDeskPoint(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint(-1, -1);
}

// The stand-in agent: every run appends its arguments (one per line, in brackets) and its
// environment to ~/fake-claude.log; in -p mode it answers "ok".
const char kFakeClaude[] = R"(#!/bin/sh
log="$HOME/fake-claude.log"
{ echo "ARGV:"; for a in "$@"; do printf '[%s]\n' "$a"; done; echo "ENV:"; env | sort; echo "END"; } >> "$log"
case " $* " in *" -p "*) echo ok ;; esac
)";

class VaultTemplatesDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    if (!secrets_.start(&why)) GTEST_SKIP() << "no Secret Service: " << why.toStdString();
    const QString failure = desktop_.start(1600, 1000);
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "24", "--SetDockType", "true", "--expand", "true"});
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
    keyServer_.setHandler([](const LoopbackHttpServer::Request& request) {
      LoopbackHttpServer::Response response;
      if (request.path != "/api/v1/key") {
        response.status = 404;
        return response;
      }
      response.headers.insert("Content-Type", "application/json");
      response.body = R"({"data": {"label": "desk check", "limit": 20, "usage": 5}})";
      return response;
    });
    settings.setValue(QStringLiteral("openRouterApiBaseURL"), keyServer_.baseUrl() + QStringLiteral("/api"));
    const QString bin = QDir::homePath() + QStringLiteral("/.local/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    ASSERT_TRUE(testenv::writeFile(bin + QStringLiteral("/claude"), kFakeClaude));
    QFile::setPermissions(bin + QStringLiteral("/claude"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override {
    if (app_ && app_->state() != QProcess::NotRunning) {
      app_->terminate();
      if (!app_->waitForFinished(10000)) app_->kill();
      app_->waitForFinished(5000);
    }
    secrets_.stop();
  }

  QProcessEnvironment appEnvironment() const {
    QProcessEnvironment env = desktop_.environment();  // the private bus's address included
    env.insert(QStringLiteral("HOME"), QDir::homePath());
    env.remove(QStringLiteral("AMBREL_TEST_HOST"));
    return env;
  }
  void startApp() {
    app_ = std::make_unique<QProcess>();
    app_->setProcessEnvironment(appEnvironment());
    app_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_->start(testenv::binary(QStringLiteral("ambrel")), {});
    ASSERT_TRUE(app_->waitForStarted(30000));
  }

  // The first event `name` after the first `seen` that `accept` takes, or empty at the deadline.
  static QString nextEvent(const QString& name, qsizetype seen,
                           const std::function<bool(const QString&)>& accept = [](const QString&) { return true; }) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = vaultDeskEvents(name);
          for (qsizetype i = seen; i < lines.size(); ++i)
            if (accept(lines[i])) {
              found = lines[i];
              return true;
            }
          return false;
        },
        kVaultDeskDeadline);
    return found;
  }
  static qsizetype count(const QString& name) { return vaultDeskEvents(name).size(); }
  void clickAt(const QString& point) const {
    const QPoint at = vaultDeskPoint(point);
    ASSERT_GE(at.x(), 0) << point.toStdString();
    desktop_.click(at.x(), at.y());
  }

  // Clicks the tray icon until the menu says it opened (the first click on a fresh home may ask
  // about starting at login: Escape answers "Not Now"), and returns its "menu_shown" line.
  QString openTrayMenu() {
    for (int attempt = 0; attempt < 6; ++attempt) {
      const qsizetype before = count(QStringLiteral("menu_shown"));
      desktop_.click(1588, 12);
      const QString shown = nextEventWithin(QStringLiteral("menu_shown"), before, std::chrono::seconds(10));
      if (!shown.isEmpty()) return shown;
      desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
    }
    return {};
  }
  static QString nextEventWithin(const QString& name, qsizetype seen, std::chrono::seconds deadline) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = vaultDeskEvents(name);
          if (lines.size() > seen) found = lines.last();
          return !found.isEmpty();
        },
        deadline);
    return found;
  }

  // The cockpit's header buttons sit right of its tabs, each a small patch of the header's button
  // fill: the key button ("Vaults") is the third. Found on a screenshot a few points above the
  // tabs' centre line, above the buttons' symbols.
  QPoint vaultsButton(const QString& tabs) const {
    const QPoint report = vaultDeskPoint(vaultDeskField(tabs, QStringLiteral("report")));
    if (report.x() < 0) return {-1, -1};
    const QImage shot = desktop_.screenshot();
    const QColor fill(233, 227, 216);
    for (int y = report.y() - 10; y <= report.y() - 4; ++y) {
      QList<int> centres;
      int runStart = -1;
      for (int x = report.x() + 60; x <= shot.width(); ++x) {
        const QColor c = x < shot.width() ? shot.pixelColor(x, y) : QColor(0, 0, 0);
        const bool inFill = std::abs(c.red() - fill.red()) <= 3 && std::abs(c.green() - fill.green()) <= 3 &&
                            std::abs(c.blue() - fill.blue()) <= 3;
        if (inFill && runStart < 0) runStart = x;
        if (!inFill && runStart >= 0) {
          if (x - runStart >= 12 && x - runStart <= 32) centres.append((runStart + x) / 2);
          runStart = -1;
        }
      }
      if (centres.size() >= 4) return {centres[2], report.y()};
    }
    return {-1, -1};
  }

  QString vaultCheckList() const {
    QProcess tool;
    tool.setProcessEnvironment(appEnvironment());
    tool.start(testenv::binary(QStringLiteral("vault-check")), {QStringLiteral("list")});
    if (!tool.waitForFinished(60000)) return QStringLiteral("vault-check did not finish");
    return QString::fromUtf8(tool.readAllStandardOutput());
  }
  // The keys of vault `id` as vault-check lists them, in order.
  QStringList keysOf(const QString& id) const {
    QStringList keys;
    bool inside = false;
    for (const QString& line : vaultCheckList().split(QLatin1Char('\n'))) {
      if (!line.startsWith(QLatin1Char(' '))) {
        inside = line.startsWith(id + QLatin1Char(' '));
        continue;
      }
      if (inside) keys.append(line.trimmed().section(QLatin1Char('='), 0, 0));
    }
    return keys;
  }
  // Opens the new-vault menu and, once it is up, picks its entry `index` (0: a generic vault) by
  // keyboard.
  void newVault(int index) {
    const QString window = vaultDeskEvents(QStringLiteral("vault_window_shown")).value(0);
    ASSERT_FALSE(window.isEmpty());
    const qsizetype menus = count(QStringLiteral("vault_new_menu_shown"));
    clickAt(vaultDeskField(window, QStringLiteral("new")));
    ASSERT_FALSE(nextEvent(QStringLiteral("vault_new_menu_shown"), menus).isEmpty());
    QStringList keys{QStringLiteral("key")};
    for (int i = 0; i <= index; ++i) keys.append(QStringLiteral("Down"));
    keys.append(QStringLiteral("Return"));
    desktop_.run(QStringLiteral("xdotool"), keys);
  }

  // An OpenRouter vault made through its setup sheet with `key`; returns the vault's id.
  QString newOpenRouterVault(const QString& key) {
    const qsizetype sheets = count(QStringLiteral("openrouter_setup_shown"));
    const qsizetype windows = count(QStringLiteral("vault_window_shown"));
    const QString before = vaultDeskField(vaultDeskEvents(QStringLiteral("vault_window_shown")).value(windows - 1),
                                          QStringLiteral("selected"));
    newVault(2);
    const QString sheet = nextEvent(QStringLiteral("openrouter_setup_shown"), sheets);
    if (sheet.isEmpty()) return {};
    clickAt(vaultDeskField(sheet, QStringLiteral("key")));
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", key});
    clickAt(vaultDeskField(sheet, QStringLiteral("create")));
    const QString made = nextEvent(QStringLiteral("vault_window_shown"), windows, [&before](const QString& line) {
      const QString selected = vaultDeskField(line, QStringLiteral("selected"));
      return selected != before && selected.startsWith(QStringLiteral("openrouter"));
    });
    return vaultDeskField(made, QStringLiteral("selected"));
  }
  // The newest "openrouter_panel_shown" line for `vault` after the first `seen` that `accept` takes.
  static QString panelOf(const QString& vault, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    return nextEvent(QStringLiteral("openrouter_panel_shown"), seen, [&](const QString& line) {
      return vaultDeskField(line, QStringLiteral("vault")) == vault && accept(line);
    });
  }

  LoopbackHttpServer keyServer_;
  PrivateSecretService secrets_;
  DesktopSession desktop_;
  std::unique_ptr<QProcess> app_;
};

TEST_F(VaultTemplatesDesktop, APastedBedrockVaultADotenvImportAndAnOpenRouterKeyTest) {
  startApp();
  const QString menu = openTrayMenu();
  ASSERT_FALSE(menu.isEmpty()) << desktop_.describe().toStdString();
  const qsizetype tabsSeen = count(QStringLiteral("cockpit_tabs"));
  clickAt(vaultDeskField(menu, QStringLiteral("cockpitButton")));
  const QString tabs = nextEvent(QStringLiteral("cockpit_tabs"), tabsSeen);
  ASSERT_FALSE(tabs.isEmpty()) << desktop_.describe().toStdString();

  // 1. The key button opens the vault window; "Vault New Bedrock" the 500 × 620 sheet.
  QPoint key(-1, -1);
  ASSERT_TRUE(testenv::waitUntil([&] { return (key = vaultsButton(tabs)).x() >= 0; }, kVaultDeskDeadline));
  desktop_.click(key.x(), key.y());
  ASSERT_FALSE(nextEvent(QStringLiteral("vault_window_shown"), 0).isEmpty()) << desktop_.describe().toStdString();
  newVault(3);
  const QString cloud = nextEvent(QStringLiteral("cloud_setup_shown"), 0);
  ASSERT_FALSE(cloud.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_EQ(vaultDeskField(cloud, QStringLiteral("size")), QStringLiteral("500x620"));

  // 2. Four lines on the clipboard; the paste importer recognises three and names the fourth as
  // another provider's.
  const QString clip = QDir::homePath() + QStringLiteral("/clip.txt");
  ASSERT_TRUE(testenv::writeFile(clip, "export AWS_REGION=eu-west-1\nexport AWS_PROFILE=work\n"
                                       "ANTHROPIC_MODEL=eu.anthropic.claude-sonnet-4-6\nCLOUD_ML_REGION=x\n"));
  desktop_.run(QStringLiteral("sh"), {"-c", "xclip -selection clipboard -i \"$0\" >/dev/null 2>&1", clip});
  clickAt(vaultDeskField(cloud, QStringLiteral("paste")));
  const QString paste = nextEvent(QStringLiteral("env_paste_shown"), 0);
  ASSERT_FALSE(paste.isEmpty());
  clickAt(vaultDeskField(paste, QStringLiteral("paste")));
  // The importer's Import stays disabled until the pasted text is analysed: clicked until it took.
  QString imported;
  for (int attempt = 0; attempt < 5 && imported.isEmpty(); ++attempt) {
    clickAt(vaultDeskField(paste, QStringLiteral("import")));
    imported = nextEventWithin(QStringLiteral("env_paste_imported"), 0, std::chrono::seconds(10));
  }
  ASSERT_FALSE(imported.isEmpty());
  EXPECT_EQ(vaultDeskField(imported, QStringLiteral("reconhecidas")), QStringLiteral("ANTHROPIC_MODEL,AWS_PROFILE,AWS_REGION"));
  EXPECT_EQ(vaultDeskField(imported, QStringLiteral("ignoradas")), QStringLiteral("1"));
  EXPECT_EQ(vaultDeskField(imported, QStringLiteral("alheias")), QStringLiteral("CLOUD_ML_REGION"));

  // 3. One headless run of the agent with the pasted settings.
  clickAt(vaultDeskField(cloud, QStringLiteral("test")));
  const QString tested = nextEvent(QStringLiteral("cloud_setup_tested"), 0);
  ASSERT_FALSE(tested.isEmpty());
  EXPECT_EQ(vaultDeskField(tested, QStringLiteral("ok")), QStringLiteral("1"));
  const QString agent = QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/fake-claude.log")));
  EXPECT_TRUE(agent.contains("[-p]\n[Reply with the single word: ok]\n[--output-format]\n[text]\n[--model]\n"
                             "[eu.anthropic.claude-sonnet-4-6]\n"))
      << agent.toStdString();
  EXPECT_TRUE(agent.contains("\nAWS_REGION=eu-west-1\n")) << "the paste filled the region";
  EXPECT_TRUE(agent.contains("\nAWS_PROFILE=work\n")) << "and the profile";

  // 4. Create selects the new vault, which holds exactly the four pairs, in order.
  const qsizetype windows = count(QStringLiteral("vault_window_shown"));
  clickAt(vaultDeskField(cloud, QStringLiteral("create")));
  const QString selected = nextEvent(QStringLiteral("vault_window_shown"), windows, [](const QString& line) {
    return vaultDeskField(line, QStringLiteral("selected")) == QStringLiteral("bedrock");
  });
  ASSERT_FALSE(selected.isEmpty()) << vaultCheckList().toStdString();
  EXPECT_EQ(keysOf(QStringLiteral("bedrock")),
            (QStringList{"CLAUDE_CODE_USE_BEDROCK", "AWS_REGION", "AWS_PROFILE", "ANTHROPIC_MODEL"}));

  // 5. A generic vault; four dotenv lines typed, one without "="; one ready line unticked.
  const qsizetype before = count(QStringLiteral("vault_window_shown"));
  newVault(0);
  const QString generic = nextEvent(QStringLiteral("vault_window_shown"), before, [](const QString& line) {
    return vaultDeskField(line, QStringLiteral("selected")) == QStringLiteral("new-vault");
  });
  ASSERT_FALSE(generic.isEmpty()) << vaultCheckList().toStdString();
  clickAt(vaultDeskField(generic, QStringLiteral("import")));
  ASSERT_FALSE(nextEvent(QStringLiteral("env_import_shown"), 0).isEmpty());
  for (const char* line : {"ALPHA=1", "BETA=2", "not an assignment", "GAMMA=3"}) {
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", line});
    desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  }
  const auto complete = [](const QString& line) {
    return vaultDeskField(line, QStringLiteral("prontas")) == QStringLiteral("3") &&
           vaultDeskField(line, QStringLiteral("recusadas")) == QStringLiteral("1");
  };
  const QString preview = nextEvent(QStringLiteral("env_import_preview"), 0, complete);
  ASSERT_FALSE(preview.isEmpty()) << vaultDeskEvents(QStringLiteral("env_import_preview")).join('\n').toStdString();
  EXPECT_EQ(vaultDeskField(preview, QStringLiteral("refused:3")), QStringLiteral("Vault Import Reason No Assignment"));
  const qsizetype previews = count(QStringLiteral("env_import_preview"));
  clickAt(vaultDeskField(preview, QStringLiteral("check:BETA")));
  const QString unticked = nextEvent(QStringLiteral("env_import_preview"), previews);
  ASSERT_FALSE(unticked.isEmpty());
  clickAt(vaultDeskField(unticked, QStringLiteral("import")));
  const QString merged = nextEvent(QStringLiteral("vault_env_imported"), 0);
  ASSERT_FALSE(merged.isEmpty());
  EXPECT_EQ(vaultDeskField(merged, QStringLiteral("chaves")), QStringLiteral("2"));
  EXPECT_EQ(keysOf(QStringLiteral("new-vault")), (QStringList{"ALPHA", "GAMMA"}));

  // 6. An OpenRouter vault's key test shows the key's label and credit; under a second
  // OpenRouter vault no result shows.
  const qsizetype panels = count(QStringLiteral("openrouter_panel_shown"));
  const QString first = newOpenRouterVault(QStringLiteral("sk-or-first"));
  ASSERT_FALSE(first.isEmpty()) << desktop_.describe().toStdString();
  const QString idle = panelOf(first, panels, [](const QString&) { return true; });
  ASSERT_FALSE(idle.isEmpty());
  const qsizetype beforeTest = count(QStringLiteral("openrouter_panel_shown"));
  clickAt(vaultDeskField(idle, QStringLiteral("test")));
  const QString result = panelOf(first, beforeTest, [](const QString& line) {
    return vaultDeskField(line, QStringLiteral("shown")) == QStringLiteral("1");
  });
  ASSERT_FALSE(result.isEmpty()) << vaultDeskEvents(QStringLiteral("openrouter_panel_shown")).join('\n').toStdString();
  EXPECT_TRUE(vaultDeskField(result, QStringLiteral("result")).contains(QStringLiteral("desk check")))
      << result.toStdString();
  EXPECT_TRUE(vaultDeskField(result, QStringLiteral("result")).contains(QStringLiteral("15")))
      << "20 of credit with 5 used: " << result.toStdString();
  QByteArrayList keysSent;
  for (const LoopbackHttpServer::Request& request : keyServer_.requests())
    if (request.path == "/api/v1/key") keysSent.append(request.headers.value("authorization"));
  EXPECT_EQ(keysSent, QByteArrayList{"Bearer sk-or-first"});

  const qsizetype beforeSecond = count(QStringLiteral("openrouter_panel_shown"));
  const QString second = newOpenRouterVault(QStringLiteral("sk-or-second"));
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(second, first);
  const QString other = panelOf(second, beforeSecond, [](const QString&) { return true; });
  ASSERT_FALSE(other.isEmpty());
  EXPECT_EQ(vaultDeskField(other, QStringLiteral("shown")), QStringLiteral("0")) << "the result belongs to the tested vault";
}

}  // namespace
