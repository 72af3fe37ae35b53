// Writes a realistic agent transcript tree for the usage bench: about 2,000 sessions over 40
// projects, long-tailed file sizes, sub-agent files, fork copies, responses written one line per
// content block, long-tailed tool results, MCP calls, titles, slugs, snapshots and limit errors,
// and in about 4 % of the sessions tool results of 2-6 MB on one line (several in a few).
// Usage: bench_usage_corpus HOME GIB [RESULT_FACTOR] [long|cut] [SESSIONS]. "cut" writes the same
// turns with those long results cut to an ordinary size. SESSIONS (2,000 unless given) spreads the
// same bytes over more, shorter sessions. Deterministic for given arguments.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

std::mt19937_64 rng(20260101);
// Filler text draws from its own stream, so scaling the tool results keeps every other draw (and
// so the same turns) unchanged.
std::mt19937_64 textRng(7);

double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng); }
long pick(long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(rng); }

std::string hex(int n) {
  static const char* digits = "0123456789abcdef";
  std::string s(std::size_t(n), '0');
  for (char& c : s) c = digits[rng() & 15];
  return s;
}

std::string uuid() { return hex(8) + "-" + hex(4) + "-" + hex(4) + "-" + hex(4) + "-" + hex(12); }

// Text safe inside a JSON string, with escaped quotes and newlines as real output has.
std::string text(std::size_t bytes) {
  static const char* words[] = {"the", "file", "function", "return", "value", "\\\"quoted\\\"", "error", "int",
                                "std::string", "\\n", "const", "auto", "for", "if", "{", "}", "=", "path"};
  std::string s;
  s.reserve(bytes + 16);
  while (s.size() < bytes) {
    s += words[textRng() % (sizeof(words) / sizeof(*words))];
    s += ' ';
  }
  s.resize(bytes);
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

std::string iso(long long ms) {
  const std::time_t secs = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03lldZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms % 1000);
  return buf;
}

// Tool result sizes: mostly small, a long tail up to a few MB.
std::size_t resultSize(double mean) {
  const double x = -std::log(1 - uniform() * 0.999999);  // exponential
  const double tail = uniform() < 0.03 ? 20 : 1;
  return std::size_t(std::min(4e6, mean * 0.6 * x * tail));
}

const char* kModels[] = {"claude-opus-4-8", "claude-sonnet-4-5-20250929", "claude-haiku-4-5-20251001",
                         "claude-opus-4-5-20251101", "claude-sonnet-4-6"};

struct Session {
  std::string project;
  std::string cwd;
  std::string id;
  std::size_t target = 0;
  long long startMs = 0;
  bool subagents = false;
  int forkOf = -1;
  int longResults = 0;  // tool results of 2-6 MB still to write
};

bool cutLongResults = false;
int longResultsWritten = 0;

struct Writer {
  std::FILE* f = nullptr;
  std::size_t written = 0;
  std::size_t base = 0;  // what was written less the growth of the scaled tool results
  void line(const std::string& s, std::size_t scaledExtra = 0) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fputc('\n', f);
    written += s.size() + 1;
    base += s.size() + 1 - scaledExtra;
  }
};

std::string usage(bool oldFormat, long in, long out, long read, long c5, long c1) {
  std::string u = "{\"input_tokens\":" + std::to_string(in) + ",\"cache_creation_input_tokens\":" +
                  std::to_string(c5 + c1) + ",\"cache_read_input_tokens\":" + std::to_string(read);
  if (!oldFormat)
    u += ",\"cache_creation\":{\"ephemeral_5m_input_tokens\":" + std::to_string(c5) +
         ",\"ephemeral_1h_input_tokens\":" + std::to_string(c1) + "}";
  u += ",\"output_tokens\":" + std::to_string(out) + ",\"service_tier\":\"standard\"}";
  return u;
}

// One exchange: a prompt, a response written one line per block, a tool result.
void exchange(Writer& w, Session& s, long long& ms, bool sidechain, double meanResult, double factor,
              int& toolSeq) {
  const std::string common = ",\"isSidechain\":" + std::string(sidechain ? "true" : "false") +
                             ",\"userType\":\"external\",\"cwd\":\"" + s.cwd + "\",\"sessionId\":\"" + s.id +
                             "\",\"version\":\"2.0.14\",\"gitBranch\":\"main\"";
  w.line("{\"parentUuid\":\"" + uuid() + "\"" + common + ",\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"" +
         text(std::size_t(pick(40, 600))) + "\"},\"uuid\":\"" + uuid() + "\",\"timestamp\":\"" + iso(ms) + "\"}");
  ms += pick(2000, 60000);
  const std::string model = kModels[rng() % 5];
  const bool oldFormat = uniform() < 0.1;
  const long c1 = uniform() < 0.5 ? pick(0, 20000) : 0;
  const std::string u = usage(oldFormat, pick(1, 400), pick(20, 4000), pick(10000, 180000), pick(0, 8000), c1);
  const std::string mid = "msg_" + hex(24), req = "req_" + hex(24);
  const bool mcp = uniform() < 0.1;
  const std::string tool = mcp ? (uniform() < 0.5 ? "mcp__github__search" : "mcp__alpha__read") : "Read";
  const std::string toolId = "toolu_" + hex(20) + std::to_string(toolSeq++);
  auto block = [&](const std::string& content) {
    w.line("{\"parentUuid\":\"" + uuid() + "\"" + common + ",\"message\":{\"id\":\"" + mid +
           "\",\"type\":\"message\",\"role\":\"assistant\",\"model\":\"" + model + "\",\"content\":[" + content +
           "],\"stop_reason\":null,\"stop_sequence\":null,\"usage\":" + u + "},\"requestId\":\"" + req +
           "\",\"type\":\"assistant\",\"uuid\":\"" + uuid() + "\",\"timestamp\":\"" + iso(ms) + "\"}");
  };
  block("{\"type\":\"thinking\",\"thinking\":\"" + text(std::size_t(pick(100, 3000))) + "\",\"signature\":\"" +
        hex(600) + "\"}");
  block("{\"type\":\"text\",\"text\":\"" + text(std::size_t(pick(20, 800))) + "\"}");
  block("{\"type\":\"tool_use\",\"id\":\"" + toolId + "\",\"name\":\"" + tool +
        "\",\"input\":{\"file_path\":\"" + s.cwd + "/src/main.cpp\"}}");
  ms += pick(500, 30000);
  const std::size_t unscaled = resultSize(meanResult);
  const std::size_t scaled = std::size_t(double(unscaled) * factor);
  // A long result replaces the ordinary one, drawn alike whether it is written whole or cut; its
  // bytes do not count towards the session's size, so both corpora hold the same exchanges.
  const bool longResult = s.longResults > 0 && !sidechain && uniform() < 0.3;
  std::size_t written = scaled, extra = scaled - unscaled;
  if (longResult) {
    --s.longResults;
    if (!cutLongResults) ++longResultsWritten;
    const std::size_t longSize = std::size_t(pick(2'000'000, 6'000'000));
    written = cutLongResults ? std::min<std::size_t>(unscaled, 2000) : longSize;
    extra = written;
  }
  const std::string result = text(written);
  extra += std::min<std::size_t>(written, 2000) - std::min<std::size_t>(unscaled, 2000);
  const std::string toolUseResult =
      uniform() < 0.5 ? "\"" + result + "\""
                      : "{\"stdout\":\"" + result + "\",\"stderr\":\"\",\"interrupted\":false,\"isImage\":false}";
  w.line("{\"parentUuid\":\"" + uuid() + "\"" + common +
         ",\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":[{\"tool_use_id\":\"" + toolId +
         "\",\"type\":\"tool_result\",\"content\":\"" + result.substr(0, 2000) + "\"}]},\"uuid\":\"" + uuid() +
         "\",\"timestamp\":\"" + iso(ms) + "\",\"toolUseResult\":" + toolUseResult + "}",
         extra);
  ms += pick(1000, 90000);
}

void extras(Writer& w, const Session& s, long long ms) {
  const double r = uniform();
  if (r < 0.02) {
    w.line("{\"type\":\"assistant\",\"isApiErrorMessage\":true,\"timestamp\":\"" + iso(ms) +
           "\",\"message\":{\"id\":\"" + uuid() + "\",\"model\":\"<synthetic>\",\"role\":\"assistant\",\"usage\":" +
           usage(false, 0, 0, 0, 0, 0) +
           ",\"content\":[{\"type\":\"text\",\"text\":\"You've hit your limit · resets 3pm (America/Sao_Paulo)\"}]}}");
  } else if (r < 0.06) {
    w.line("{\"type\":\"file-history-snapshot\",\"messageId\":\"" + uuid() +
           "\",\"snapshot\":{\"trackedFileBackups\":{}},\"isSnapshotUpdate\":false,\"trackingPath\":\"" + s.cwd +
           "/src/file" + std::to_string(pick(0, 30)) + ".cpp\"}");
  } else if (r < 0.07) {
    w.line("{\"type\":\"summary\",\"summary\":\"" + text(60) + "\",\"leafUuid\":\"" + uuid() + "\"}");
  } else if (r < 0.08) {
    w.line("{\"type\":\"ai-title\",\"aiTitle\":\"" + text(40) + "\",\"sessionId\":\"" + s.id + "\"}");
  } else if (r < 0.09) {
    w.line("{\"type\":\"user\",\"slug\":\"" + hex(8) + "-slug\",\"sessionId\":\"" + s.id + "\",\"timestamp\":\"" +
           iso(ms) + "\",\"message\":{\"role\":\"user\",\"content\":\"continue\"}}");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_usage_corpus HOME GIB [RESULT_FACTOR] [long|cut] [SESSIONS]\n");
    return 2;
  }
  const std::filesystem::path projects = std::filesystem::path(argv[1]) / ".claude" / "projects";
  const double gib = std::atof(argv[2]);
  const double factor = argc > 3 ? std::atof(argv[3]) : 1.0;
  cutLongResults = argc > 4 && std::string(argv[4]) == "cut";
  const double totalBytes = gib * double(1ull << 30);
  const int sessionCount = argc > 5 ? std::max(1, std::atoi(argv[5])) : 2000;
  constexpr int kProjects = 40;
  // A mean result size that keeps the corpus under about 150,000 turns.
  const double meanResult = std::max(1000.0, totalBytes / 150000.0 - 6500.0);
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  const long long day = 86'400'000;

  std::vector<Session> sessions(static_cast<std::size_t>(sessionCount));
  std::vector<double> weights(static_cast<std::size_t>(sessionCount));
  double sum = 0;
  for (int i = 0; i < sessionCount; ++i) sum += weights[std::size_t(i)] = 1.0 / std::pow(i + 1, 0.85);
  std::shuffle(weights.begin(), weights.end(), rng);
  for (int i = 0; i < sessionCount; ++i) {
    Session& s = sessions[std::size_t(i)];
    const int p = int(rng() % kProjects);
    s.cwd = "/home/dev/code/project" + std::to_string(p);
    s.project = "-home-dev-code-project" + std::to_string(p);
    s.id = uuid();
    s.target = std::size_t(std::min(150e6, totalBytes * weights[std::size_t(i)] / sum));
    s.startMs = now - 60 * day + static_cast<long long>(uniform() * 58 * double(day));
    s.subagents = uniform() < 0.25;
    if (i > 10 && uniform() < 0.05) s.forkOf = int(rng() % std::size_t(i));
  }
  // From a stream of its own, so the sessions themselves are drawn as before.
  std::mt19937_64 longRng(4242);
  for (Session& s : sessions) {
    const double r = std::uniform_real_distribution<double>(0, 1)(longRng);
    s.longResults = r < 0.008 ? int(3 + longRng() % 4) : r < 0.04 ? 1 : 0;
  }
  // A fork copies the first bytes of its parent, which hold other lines once they hold a long one.
  for (const Session& s : sessions)
    if (s.forkOf >= 0) sessions[std::size_t(s.forkOf)].longResults = 0;
  int toolSeq = 0;
  std::size_t total = 0;
  std::vector<std::string> firstLines(static_cast<std::size_t>(sessionCount));
  for (int i = 0; i < sessionCount; ++i) {
    Session& s = sessions[std::size_t(i)];
    const std::filesystem::path folder = projects / s.project;
    std::filesystem::create_directories(folder);
    Writer w;
    const std::string path = (folder / (s.id + ".jsonl")).string();
    w.f = std::fopen(path.c_str(), "wb");
    if (!w.f) return 1;
    std::setvbuf(w.f, nullptr, _IOFBF, 1 << 20);
    long long ms = s.startMs;
    // A fork starts with copies of the lines of the session it was forked from.
    if (s.forkOf >= 0) {
      const Session& parent = sessions[std::size_t(s.forkOf)];
      const std::string parentPath = (projects / parent.project / (parent.id + ".jsonl")).string();
      if (std::FILE* in = std::fopen(parentPath.c_str(), "rb")) {
        std::vector<char> buf(std::min<std::size_t>(parent.target, 2'000'000));
        const std::size_t n = std::fread(buf.data(), 1, buf.size(), in);
        std::fclose(in);
        std::size_t end = n;
        while (end > 0 && buf[end - 1] != '\n') --end;
        std::fwrite(buf.data(), 1, end, w.f);
        w.written += end;
        w.base += end;
      }
    }
    while (w.base < s.target || w.written == 0) {
      exchange(w, s, ms, false, meanResult, factor, toolSeq);
      extras(w, s, ms);
    }
    std::fclose(w.f);
    total += w.written;
    if (s.subagents) {
      const std::filesystem::path sub = folder / s.id / "subagents";
      std::filesystem::create_directories(sub);
      Writer a;
      const std::string agentPath = (sub / ("agent-" + hex(8) + ".jsonl")).string();
      a.f = std::fopen(agentPath.c_str(), "wb");
      if (!a.f) return 1;
      long long ams = s.startMs + 60000;
      const std::size_t agentTarget = std::max<std::size_t>(20000, s.target / 8);
      while (a.base < agentTarget) exchange(a, s, ams, true, meanResult, factor, toolSeq);
      std::fclose(a.f);
      total += a.written;
    }
  }
  std::printf("{\"sessions\":%d,\"bytes\":%zu,\"longResults\":%d}\n", sessionCount, total, longResultsWritten);
  return 0;
}
