/*
 * Drives the fake gRPC server process through two files in a temporary directory. Each change to
 * the method behaviours or health statuses rewrites the whole configuration as JSON. The server
 * appends one tab-separated line per received call to a log, which Calls() parses. The constructor
 * writes the configuration before starting the server with its path and reads the plaintext and
 * TLS ports from the server's start-up output. Reset() clears both maps, rewrites the
 * configuration and truncates the log.
 */
#include "support/fake_service.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/jwt/json_writer.h"
#include "platform/text/base64.h"

namespace zrv::testing {
namespace {

std::string JsonString(std::string_view text) {
  std::string out;
  jwt::AppendJsonString(out, text);
  return out;
}

// Renders metadata as a JSON array of [key, base64 value] pairs in the given order, so binary
// values fit in JSON text; an empty list gives "[]".
std::string JsonMetadata(const transport::Metadata& metadata) {
  std::string out = "[";
  for (const transport::MetadataEntry& entry : metadata) {
    if (out.size() > 1) out += ",";
    out += "[" + JsonString(entry.key) + "," + JsonString(text::EncodeBase64(entry.value)) + "]";
  }
  return out + "]";
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // std::getline yields no empty field after a trailing tab, so one is added: "a\tb\t" gives a, b
  // and an empty field, keeping the name/value pairs aligned.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

}  // namespace

std::optional<std::string> RecordedCall::Header(std::string_view key) const {
  for (const transport::MetadataEntry& entry : headers) {
    if (entry.key == key) return entry.value;
  }
  return std::nullopt;
}

FakeService::FakeService() {
  WriteConfig();
  server_.emplace(std::vector<std::string>{
      ZRV_PYTHON, ZRV_FAKE_SERVICE, "--config", (dir_.path() / "config.json").string(),
      "--log", (dir_.path() / "calls.log").string(),
      "--tls-cert", certificate_.certificate_path().string(),
      "--tls-key", certificate_.key_path().string()});
  // The ports come from the start-up lines "port N" and "tls-port N"; Number gives 0 when one is
  // missing.
  port_ = server_->Number("port");
  tls_port_ = server_->Number("tls-port");
  if (port_ == 0 || tls_port_ == 0) throw std::runtime_error("the fake service named no ports");
}

FakeService::~FakeService() = default;

FakeService& FakeService::Shared() {
  // A function-local static, constructed on the first call and destroyed at normal exit, which
  // also stops the server.
  static FakeService service;
  return service;
}

std::string FakeService::HttpAddress() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::string FakeService::HttpsAddress() const {
  return "https://localhost:" + std::to_string(tls_port_);
}

std::string FakeService::CertificatePath() const {
  return certificate_.certificate_path().string();
}

std::map<std::string, std::string> FakeService::TrustEnvironment() const {
  return {{"GRPC_DEFAULT_SSL_ROOTS_FILE_PATH", CertificatePath()}};
}

void FakeService::Reset() {
  methods_.clear();
  health_.clear();
  WriteConfig();
  // The temporary stream truncates the log to empty and is closed at the end of the statement.
  std::ofstream(dir_.path() / "calls.log", std::ios::trunc);
}

void FakeService::SetMethod(const std::string& path, const FakeMethod& behaviour) {
  // Replaces any earlier behaviour for the same path.
  methods_[path] = behaviour;
  WriteConfig();
}

void FakeService::SetHealth(const std::string& service, int status) {
  health_[service] = status;
  WriteConfig();
}

std::vector<RecordedCall> FakeService::Calls() const {
  std::vector<RecordedCall> calls;
  std::ifstream log(dir_.path() / "calls.log");
  std::string line;
  while (std::getline(log, line)) {
    const std::vector<std::string> fields = SplitTabs(line);
    // Lines that are not calls or have fewer than four fields are skipped. The layout is: call,
    // transport, method, request, then header name/value pairs, all base64 but the first two.
    if (fields.size() < 4 || fields[0] != "call") continue;
    RecordedCall call;
    call.tls = fields[1] == "tls";
    call.method = text::DecodeBase64(fields[2]);
    call.request = text::DecodeBase64(fields[3]);
    // The bound i + 1 < size leaves out an unpaired final field.
    for (size_t i = 4; i + 1 < fields.size(); i += 2) {
      call.headers.push_back({text::DecodeBase64(fields[i]), text::DecodeBase64(fields[i + 1])});
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

// Written beside and renamed into place, so the server never reads half a file.
void FakeService::WriteConfig() const {
  std::string json = "{\"methods\":{";
  bool first = true;
  // A std::map iterates in key order, so the same settings always give the same JSON.
  for (const auto& [path, behaviour] : methods_) {
    if (!first) json += ",";
    first = false;
    json += JsonString(path) + ":{\"response\":" + JsonString(text::EncodeBase64(behaviour.response)) +
            ",\"code\":" + std::to_string(static_cast<int>(behaviour.code)) +
            ",\"detail\":" + JsonString(behaviour.detail) +
            ",\"headers\":" + JsonMetadata(behaviour.headers) +
            ",\"trailers\":" + JsonMetadata(behaviour.trailers) + "}";
  }
  json += "},\"health\":{";
  first = true;
  for (const auto& [service, status] : health_) {
    if (!first) json += ",";
    first = false;
    json += JsonString(service) + ":" + std::to_string(status);
  }
  json += "}}";

  const std::filesystem::path target = dir_.path() / "config.json";
  const std::filesystem::path temporary = dir_.path() / "config.json.new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << json;
    // A failed flush throws before the rename, leaving the previous config.json in place.
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, target);
}

}  // namespace zrv::testing
