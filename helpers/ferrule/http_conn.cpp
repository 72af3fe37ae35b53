#include "ferrule/http_conn.h"

#include <unistd.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "ferrule/ascii_text.h"
#include "ferrule/decimal.h"
#include "ferrule/process_values.h"
#include "ferrule/utf8.h"

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// The words of the request line: split at spaces, empty pieces dropped.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> parts;
  for (size_t at = 0; at < line.size();) {
    const size_t space = line.find(' ', at);
    const size_t end = space == std::string_view::npos ? line.size() : space;
    if (end > at) parts.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string errorBody(const char* error) {
  return std::string(R"({"ok":false,"error":")") + error + "\"}";
}

std::string infoBody(const ProcessValues& values) {
  try {
    return nlohmann::json({{"name", values.projectName},
                           {"pid", ::getpid()},
                           {"instance", values.instanceID},
                           {"port", values.channelPort.load()},
                           {"version", ProcessValues::SERVER_VERSION}})
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception&) {
    return "{}";
  }
}

}  // namespace

bool HTTPConn::receive(std::string_view data, bool peerFinished) {
  buffer_.append(data);
  parseHeadersIfNeeded();
  if (headersTooLarge_) return true;
  if (bodyStart_) {
    if (contentLength_ > kMaxBodyBytes) return true;
    if (static_cast<int64_t>(buffer_.size() - *bodyStart_) >= contentLength_) return true;
  }
  return peerFinished;
}

void HTTPConn::parseHeadersIfNeeded() {
  if (bodyStart_ || headersTooLarge_) return;
  const size_t end = buffer_.find(kHeaderEnd, searchFrom_);
  if (end == std::string::npos) {
    // The end may straddle this read and the next: look again from its possible first byte.
    searchFrom_ = buffer_.size() < kHeaderEnd.size() ? 0 : buffer_.size() - kHeaderEnd.size() + 1;
    headersTooLarge_ = buffer_.size() > kMaxHeaderBytes;
    return;
  }
  bodyStart_ = end + kHeaderEnd.size();
  if (*bodyStart_ > kMaxHeaderBytes) {
    headersTooLarge_ = true;
    return;
  }
  std::string_view block(buffer_.data(), end);
  if (!Utf8::isValid(block)) block = {};
  bool first = true;
  for (size_t at = 0;;) {
    const size_t crlf = block.find("\r\n", at);
    const std::string_view line =
        block.substr(at, crlf == std::string_view::npos ? std::string_view::npos : crlf - at);
    if (first)
      requestLine_ = line;
    else
      readHeaderLine(line);
    first = false;
    if (crlf == std::string_view::npos) break;
    at = crlf + 2;
  }
}

void HTTPConn::readHeaderLine(std::string_view line) {
  // Split at the first colon, empty parts dropped: a line that starts or ends at its colon is
  // one part and counts for nothing.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == line.size()) return;
  constexpr std::string_view kBlanks = " \t";
  const std::string name = AsciiText::lower(AsciiText::trimmed(line.substr(0, colon), kBlanks));
  const std::string value(AsciiText::trimmed(line.substr(colon + 1), kBlanks));
  if (name == "content-length")
    contentLength_ = Decimal::parseInt64(value).value_or(0);
  else if (name == "x-zb-token")
    token_ = value;
  else if (name == "origin")
    origin_ = value;
  else if (name == "host")
    host_ = value;
}

std::string HTTPConn::bodyText() const {
  if (!bodyStart_ || buffer_.size() < *bodyStart_) return {};
  std::string_view body(buffer_);
  body.remove_prefix(*bodyStart_);
  if (contentLength_ >= 1 && static_cast<uint64_t>(contentLength_) < body.size())
    body = body.substr(0, static_cast<size_t>(contentLength_));
  return Utf8::isValid(body) ? std::string(body) : std::string();
}

std::optional<HTTPConn::Answer> HTTPConn::complete(const ProcessValues& values) {
  if (finished_) return std::nullopt;
  finished_ = true;
  if (headersTooLarge_)
    return Answer{"431 Request Header Fields Too Large", errorBody("headers too large"), {}, {}};
  if (bodyStart_ && contentLength_ > kMaxBodyBytes)
    return Answer{"413 Payload Too Large", errorBody("body too large"), {}, {}};
  return route(values);
}

bool HTTPConn::carriesToken(const ProcessValues& values) const {
  return token_ && values.channelToken && !values.channelToken->empty() &&
         constantTimeEquals(*token_, *values.channelToken);
}

HTTPConn::Answer HTTPConn::route(const ProcessValues& values) const {
  const std::vector<std::string_view> parts = words(requestLine_);
  const std::string_view method = parts.empty() ? std::string_view() : parts[0];
  const std::string_view path = parts.size() < 2 ? std::string_view("/") : parts[1];
  const std::string heard = "← " + requestLine_;

  if (origin_)
    return {"403 Forbidden", errorBody("origin not allowed"),
            heard + " — REJEITADO (Origin: " + *origin_ + " — pedido de browser)", {}};
  const std::string port = std::to_string(values.channelPort.load());
  if (host_ && *host_ != "127.0.0.1:" + port && *host_ != "localhost:" + port)
    return {"403 Forbidden", errorBody("bad host"),
            heard + " — REJEITADO (Host inesperado: " + *host_ + ")", {}};
  if (method == "GET" && path.substr(0, 5) == "/info") return {"200 OK", infoBody(values), {}, {}};
  if (method != "POST") return {"404 Not Found", errorBody("not found"), {}, {}};

  const std::string body = bodyText();
  if (!values.channelToken || values.channelToken->empty())
    return {"503 Service Unavailable", errorBody("channel not armed"),
            heard + " — REJEITADO (servidor sem token configurado)", {}};
  if (!carriesToken(values))
    return {"401 Unauthorized", errorBody("bad token"), heard + " — REJEITADO (token inválido)",
            {}};
  const std::string text(AsciiText::trimmed(body));
  if (text.empty()) return {"400 Bad Request", errorBody("empty body"), {}, {}};
  return {"200 OK", R"({"ok":true})", "→ channel push: \"" + text + "\"", text};
}

std::string HTTPConn::respond(const std::string& status, const std::string& body) {
  return "HTTP/1.1 " + status +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}
