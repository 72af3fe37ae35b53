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

#include "support/debug_log_lines.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "vault_desktop_rig.h"

namespace {

// The stand-in agent: every run appends its arguments (one per line, in brackets) and its
// environment to ~/fake-claude.log; in -p mode it answers "ok".
const char kFakeClaude[] = R"(#!/bin/sh
log="$HOME/fake-claude.log"
{ echo "ARGV:"; for a in "$@"; do printf '[%s]\n' "$a"; done; echo "ENV:"; env | sort; echo "END"; } >> "$log"
case " $* " in *" -p "*) echo ok ;; esac
)";

class VaultTemplatesDesktop : public VaultDesktopTest {
 protected:
  void SetUp() override {
    VaultDesktopTest::SetUp();
    if (IsSkipped()) return;
    QSettings settings(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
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

  // An OpenRouter vault made through its setup sheet with `key`; returns the vault's id.
  QString newOpenRouterVault(const QString& key) {
    const qsizetype sheets = count(QStringLiteral("openrouter_setup_shown"));
    const qsizetype windows = count(QStringLiteral("vault_window_shown"));
    const QString before = debuglog::field(debuglog::events(QStringLiteral("vault_window_shown")).value(windows - 1),
                                          QStringLiteral("selected"));
    newVault(2);
    const QString sheet = nextEvent(QStringLiteral("openrouter_setup_shown"), sheets);
    if (sheet.isEmpty()) return {};
    clickAt(debuglog::field(sheet, QStringLiteral("key")));
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", key});
    clickAt(debuglog::field(sheet, QStringLiteral("create")));
    const QString made = nextEvent(QStringLiteral("vault_window_shown"), windows, [&before](const QString& line) {
      const QString selected = debuglog::field(line, QStringLiteral("selected"));
      return selected != before && selected.startsWith(QStringLiteral("openrouter"));
    });
    return debuglog::field(made, QStringLiteral("selected"));
  }
  // The newest "openrouter_panel_shown" line for `vault` after the first `seen` that `accept` takes.
  static QString panelOf(const QString& vault, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    return nextEvent(QStringLiteral("openrouter_panel_shown"), seen, [&](const QString& line) {
      return debuglog::field(line, QStringLiteral("vault")) == vault && accept(line);
    });
  }

  LoopbackHttpServer keyServer_;
};

TEST_F(VaultTemplatesDesktop, APastedBedrockVaultADotenvImportAndAnOpenRouterKeyTest) {
  startApp();
  // 1. The key button opens the vault window; "Vault New Bedrock" the 500 × 620 sheet.
  ASSERT_FALSE(openVaultWindow().isEmpty()) << desktop_.describe().toStdString();
  newVault(3);
  const QString cloud = nextEvent(QStringLiteral("cloud_setup_shown"), 0);
  ASSERT_FALSE(cloud.isEmpty()) << desktop_.describe().toStdString();
  EXPECT_EQ(debuglog::field(cloud, QStringLiteral("size")), QStringLiteral("500x620"));

  // 2. Four lines on the clipboard; the paste importer recognises three and names the fourth as
  // another provider's.
  const QString clip = QDir::homePath() + QStringLiteral("/clip.txt");
  ASSERT_TRUE(testenv::writeFile(clip, "export AWS_REGION=eu-west-1\nexport AWS_PROFILE=work\n"
                                       "ANTHROPIC_MODEL=eu.anthropic.claude-sonnet-4-6\nCLOUD_ML_REGION=x\n"));
  desktop_.run(QStringLiteral("sh"), {"-c", "xclip -selection clipboard -i \"$0\" >/dev/null 2>&1", clip});
  clickAt(debuglog::field(cloud, QStringLiteral("paste")));
  const QString paste = nextEvent(QStringLiteral("env_paste_shown"), 0);
  ASSERT_FALSE(paste.isEmpty());
  clickAt(debuglog::field(paste, QStringLiteral("paste")));
  // The importer's Import stays disabled until the pasted text is analysed: clicked until it took.
  QString imported;
  for (int attempt = 0; attempt < 5 && imported.isEmpty(); ++attempt) {
    clickAt(debuglog::field(paste, QStringLiteral("import")));
    imported = nextEventWithin(QStringLiteral("env_paste_imported"), 0, std::chrono::seconds(10));
  }
  ASSERT_FALSE(imported.isEmpty());
  EXPECT_EQ(debuglog::field(imported, QStringLiteral("reconhecidas")), QStringLiteral("ANTHROPIC_MODEL,AWS_PROFILE,AWS_REGION"));
  EXPECT_EQ(debuglog::field(imported, QStringLiteral("ignoradas")), QStringLiteral("1"));
  EXPECT_EQ(debuglog::field(imported, QStringLiteral("alheias")), QStringLiteral("CLOUD_ML_REGION"));

  // 3. One headless run of the agent with the pasted settings.
  clickAt(debuglog::field(cloud, QStringLiteral("test")));
  const QString tested = nextEvent(QStringLiteral("cloud_setup_tested"), 0);
  ASSERT_FALSE(tested.isEmpty());
  EXPECT_EQ(debuglog::field(tested, QStringLiteral("ok")), QStringLiteral("1"));
  const QString agent = QString::fromUtf8(testenv::readFile(QDir::homePath() + QStringLiteral("/fake-claude.log")));
  EXPECT_TRUE(agent.contains("[-p]\n[Reply with the single word: ok]\n[--output-format]\n[text]\n[--model]\n"
                             "[eu.anthropic.claude-sonnet-4-6]\n"))
      << agent.toStdString();
  EXPECT_TRUE(agent.contains("\nAWS_REGION=eu-west-1\n")) << "the paste filled the region";
  EXPECT_TRUE(agent.contains("\nAWS_PROFILE=work\n")) << "and the profile";

  // 4. Create selects the new vault, which holds exactly the four pairs, in order.
  const qsizetype windows = count(QStringLiteral("vault_window_shown"));
  clickAt(debuglog::field(cloud, QStringLiteral("create")));
  const QString selected = nextEvent(QStringLiteral("vault_window_shown"), windows, [](const QString& line) {
    return debuglog::field(line, QStringLiteral("selected")) == QStringLiteral("bedrock");
  });
  ASSERT_FALSE(selected.isEmpty()) << vaultCheckList().toStdString();
  EXPECT_EQ(keysOf(QStringLiteral("bedrock")),
            (QStringList{"CLAUDE_CODE_USE_BEDROCK", "AWS_REGION", "AWS_PROFILE", "ANTHROPIC_MODEL"}));

  // 5. A generic vault; four dotenv lines typed, one without "="; one ready line unticked.
  const qsizetype before = count(QStringLiteral("vault_window_shown"));
  newVault(0);
  const QString generic = nextEvent(QStringLiteral("vault_window_shown"), before, [](const QString& line) {
    return debuglog::field(line, QStringLiteral("selected")) == QStringLiteral("new-vault");
  });
  ASSERT_FALSE(generic.isEmpty()) << vaultCheckList().toStdString();
  clickAt(debuglog::field(generic, QStringLiteral("import")));
  ASSERT_FALSE(nextEvent(QStringLiteral("env_import_shown"), 0).isEmpty());
  for (const char* line : {"ALPHA=1", "BETA=2", "not an assignment", "GAMMA=3"}) {
    desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "20", line});
    desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  }
  const auto complete = [](const QString& line) {
    return debuglog::field(line, QStringLiteral("prontas")) == QStringLiteral("3") &&
           debuglog::field(line, QStringLiteral("recusadas")) == QStringLiteral("1");
  };
  const QString preview = nextEvent(QStringLiteral("env_import_preview"), 0, complete);
  ASSERT_FALSE(preview.isEmpty()) << debuglog::events(QStringLiteral("env_import_preview")).join('\n').toStdString();
  EXPECT_EQ(debuglog::field(preview, QStringLiteral("refused:3")), QStringLiteral("Vault Import Reason No Assignment"));
  const qsizetype previews = count(QStringLiteral("env_import_preview"));
  clickAt(debuglog::field(preview, QStringLiteral("check:BETA")));
  const QString unticked = nextEvent(QStringLiteral("env_import_preview"), previews);
  ASSERT_FALSE(unticked.isEmpty());
  clickAt(debuglog::field(unticked, QStringLiteral("import")));
  const QString merged = nextEvent(QStringLiteral("vault_env_imported"), 0);
  ASSERT_FALSE(merged.isEmpty());
  EXPECT_EQ(debuglog::field(merged, QStringLiteral("chaves")), QStringLiteral("2"));
  EXPECT_EQ(keysOf(QStringLiteral("new-vault")), (QStringList{"ALPHA", "GAMMA"}));

  // 6. An OpenRouter vault's key test shows the key's label and credit; under a second
  // OpenRouter vault no result shows.
  const qsizetype panels = count(QStringLiteral("openrouter_panel_shown"));
  const QString first = newOpenRouterVault(QStringLiteral("sk-or-first"));
  ASSERT_FALSE(first.isEmpty()) << desktop_.describe().toStdString();
  const QString idle = panelOf(first, panels, [](const QString&) { return true; });
  ASSERT_FALSE(idle.isEmpty());
  const qsizetype beforeTest = count(QStringLiteral("openrouter_panel_shown"));
  clickAt(debuglog::field(idle, QStringLiteral("test")));
  const QString result = panelOf(first, beforeTest, [](const QString& line) {
    return debuglog::field(line, QStringLiteral("shown")) == QStringLiteral("1");
  });
  ASSERT_FALSE(result.isEmpty()) << debuglog::events(QStringLiteral("openrouter_panel_shown")).join('\n').toStdString();
  EXPECT_TRUE(debuglog::field(result, QStringLiteral("result")).contains(QStringLiteral("desk check")))
      << result.toStdString();
  EXPECT_TRUE(debuglog::field(result, QStringLiteral("result")).contains(QStringLiteral("15")))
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
  EXPECT_EQ(debuglog::field(other, QStringLiteral("shown")), QStringLiteral("0")) << "the result belongs to the tested vault";
}

}  // namespace
