#include "launcher_fixture.h"

#include <QProcessEnvironment>
#include <filesystem>

#include "support/test_env.h"
#include "test_home.h"

namespace fs = std::filesystem;

LauncherFixture::LauncherFixture()
    : home(TestHome::fresh()), bin(home + "/bin"), folder(home + "/proj") {
  fs::create_directories(bin);
  fs::create_directories(folder);
  fs::copy_file(testenv::binary("fake_claude").toStdString(), bin + "/claude");
}

std::map<std::string, std::optional<std::string>> LauncherFixture::environment(
    std::map<std::string, std::optional<std::string>> extra) const {
  std::map<std::string, std::optional<std::string>> env = {
      {"HOME", home}, {"PATH", bin + ":/usr/bin:/bin"}, {"ZB_TOOLS_ONLY", std::nullopt}};
  for (const QString& key : QProcessEnvironment::systemEnvironment().keys())
    if (key.startsWith("ZB_")) env[key.toStdString()] = std::nullopt;
  for (auto& [key, value] : extra) env[key] = value;
  return env;
}

nlohmann::json LauncherFixture::fakeRecord(int timeoutMs) const {
  nlohmann::json record;
  testenv::waitUntil(
      [&] {
        if (!fs::exists(home + "/.fake-claude")) return false;
        for (const auto& item : fs::directory_iterator(home + "/.fake-claude")) {
          const std::string name = item.path().filename().string();
          if (name.size() > 5 && name.find_first_not_of("0123456789") == name.size() - 5 &&
              name.ends_with(".json")) {
            record = nlohmann::json::parse(TestHome::read(item.path().string()), nullptr, false);
            record["pid"] = std::stoi(name);
            return record.is_object();
          }
        }
        return false;
      },
      std::chrono::milliseconds(timeoutMs));
  return record.is_object() ? record : nlohmann::json();
}

pid_t LauncherFixture::fakePid() const { return fakeRecord().value("pid", -1); }

nlohmann::json LauncherFixture::mcpConfig() const {
  const nlohmann::json record = fakeRecord();
  return record.is_object() ? nlohmann::json::parse(record.value("mcpConfig", ""), nullptr, false)
                            : nlohmann::json();
}

nlohmann::json LauncherFixture::serverEnv() const {
  const nlohmann::json config = mcpConfig();
  return config.is_object() ? config["mcpServers"]["ambrel"]["env"] : nlohmann::json();
}

std::string LauncherFixture::serverOutput() const {
  return TestHome::read(home + "/.fake-claude/" + std::to_string(fakePid()) + ".mcp-ambrel.out");
}

std::string LauncherFixture::serverErrors() const {
  return TestHome::read(home + "/.fake-claude/" + std::to_string(fakePid()) + ".mcp-ambrel.err");
}

std::string LauncherFixture::fakeInput() const {
  return TestHome::read(home + "/.fake-claude/" + std::to_string(fakePid()) + ".input");
}

pid_t parentOf(pid_t pid) {
  const std::string status = TestHome::read("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find("\nPPid:");
  return at == std::string::npos ? -1 : std::stoi(status.substr(at + 6));
}
