/*
 * Builds a gRPC core channel from a URI and options. TargetOf maps the URI to a gRPC target, and
 * CreateCredentials makes TLS or insecure credentials. When a header callback is given,
 * CreateCredentials wraps it in a metadata credentials plugin whose state is the heap-held
 * callback, freed through DestroyCallHeaders. The constructor passes target, credentials and two
 * integer arguments to grpc_channel_create; StartUnaryCall lends the raw channel to each
 * UnaryCall.
 */
#include "transport/channel.h"

#include <grpc/grpc.h>
#include <grpc/grpc_security.h>
#include <grpc/support/string_util.h>

#include <array>
#include <memory>
#include <utility>

namespace zrv::transport {
namespace {

// Schemes that gRPC's core resolves itself; such a URI is its own target.
constexpr std::array<std::string_view, 5> kResolverSchemes = {
    "dns", "ipv4", "ipv6", "unix", "unix-abstract"};

std::string TargetOf(const uri::Uri& address) {
  if (address.scheme == "http" || address.scheme == "https") {
    return "dns:///" + address.host + ":" + std::to_string(*address.EffectivePort());
  }
  for (std::string_view scheme : kResolverSchemes) {
    if (address.scheme == scheme) {
      return address.scheme + address.text.substr(address.text.find(':'));
    }
  }
  throw UnsupportedSchemeError("No address resolver configured for the scheme '" +
                               address.scheme + "'.");
}

// The call credentials plugin: runs the callback for every call and hands the
// entries back synchronously, in the order the callback appended them.
int AddCallHeaders(void* state, grpc_auth_metadata_context /*context*/,
                   grpc_credentials_plugin_metadata_cb /*callback*/, void* /*user_data*/,
                   grpc_metadata entries[GRPC_METADATA_CREDENTIALS_PLUGIN_SYNC_MAX],
                   size_t* entry_count, grpc_status_code* status,
                   const char** error_details) {
  *entry_count = 0;
  *status = GRPC_STATUS_OK;
  *error_details = nullptr;
  // Headers are collected into a local Metadata, so nothing is handed to gRPC when the callback
  // throws partway through.
  Metadata headers;
  try {
    (*static_cast<CallHeadersCallback*>(state))(headers);
  } catch (const std::exception& error) {
    *status = GRPC_STATUS_UNAVAILABLE;
    *error_details = gpr_strdup(error.what());
    // Returning 1 means the result is given synchronously, even on failure; the error travels in
    // status and error_details.
    return 1;
  } catch (...) {
    *status = GRPC_STATUS_UNAVAILABLE;
    *error_details = gpr_strdup("call headers callback failed");
    return 1;
  }
  // More entries than the synchronous array holds fail the call with Internal rather than being
  // written.
  if (headers.size() > GRPC_METADATA_CREDENTIALS_PLUGIN_SYNC_MAX) {
    *status = GRPC_STATUS_INTERNAL;
    *error_details = gpr_strdup("too many call headers");
    return 1;
  }
  for (const MetadataEntry& header : headers) {
    grpc_metadata& entry = entries[(*entry_count)++];
    // Each entry is zeroed before its slices are set. The slices copy the bytes, so `headers` may
    // go away on return.
    entry = {};
    entry.key = grpc_slice_from_copied_buffer(header.key.data(), header.key.size());
    entry.value = grpc_slice_from_copied_buffer(header.value.data(), header.value.size());
  }
  return 1;
}

void DestroyCallHeaders(void* state) { delete static_cast<CallHeadersCallback*>(state); }

grpc_channel_credentials* CreateCredentials(ChannelOptions& options) {
  // Allocated before any gRPC object, so that a failed allocation leaks none;
  // owned by the plugin from its creation on.
  std::unique_ptr<CallHeadersCallback> call_headers;
  // An empty callback leaves call_headers null, and the transport credentials are then returned
  // alone.
  if (options.call_headers) {
    call_headers = std::make_unique<CallHeadersCallback>(std::move(options.call_headers));
  }
  grpc_channel_credentials* transport =
      options.tls ? grpc_ssl_credentials_create(nullptr, nullptr, nullptr, nullptr)
                  : grpc_insecure_credentials_create();
  if (!call_headers) return transport;

  grpc_metadata_credentials_plugin plugin = {};
  plugin.get_metadata = AddCallHeaders;
  plugin.destroy = DestroyCallHeaders;
  plugin.state = call_headers.release();
  plugin.type = "zrv.call_headers";
  // Security level NONE lets the headers run on a plaintext channel too.
  grpc_call_credentials* call =
      grpc_metadata_credentials_create_from_plugin(plugin, GRPC_SECURITY_NONE, nullptr);
  grpc_channel_credentials* composite =
      grpc_composite_channel_credentials_create(transport, call, nullptr);
  // The composite keeps what it needs of both credentials, so the local references are released
  // here.
  grpc_call_credentials_release(call);
  grpc_channel_credentials_release(transport);
  return composite;
}

grpc_arg IntegerArg(const char* key, int value) {
  grpc_arg arg = {};
  arg.type = GRPC_ARG_INTEGER;
  // grpc_arg takes a non-const key, and the key string is not copied; every key passed here is a
  // macro literal.
  arg.key = const_cast<char*>(key);
  arg.value.integer = value;
  return arg;
}

}  // namespace

void Channel::Deleter::operator()(grpc_channel* channel) const { grpc_channel_destroy(channel); }

Channel::Channel(const uri::Uri& address, ChannelOptions options)
    : target_(address.Authority()) {
  // TargetOf runs before CreateCredentials, so an unsupported scheme throws before any gRPC object
  // exists.
  const std::string target = TargetOf(address);
  grpc_channel_credentials* credentials = CreateCredentials(options);

  // Service-config resolution is turned off and retries are disabled, through two integer
  // arguments.
  std::array<grpc_arg, 2> args = {
      IntegerArg(GRPC_ARG_SERVICE_CONFIG_DISABLE_RESOLUTION, 1),
      IntegerArg(GRPC_ARG_ENABLE_RETRIES, 0),
  };
  const grpc_channel_args channel_args = {args.size(), args.data()};
  channel_.reset(grpc_channel_create(target.c_str(), credentials, &channel_args));
  // grpc_channel_create keeps its own reference to the credentials, so this one is released right
  // away.
  grpc_channel_credentials_release(credentials);
}

Channel::~Channel() = default;
// A moved-from Channel holds a null pointer, which unique_ptr never passes to the Deleter.
Channel::Channel(Channel&&) noexcept = default;
Channel& Channel::operator=(Channel&&) noexcept = default;

UnaryCall Channel::StartUnaryCall(std::string_view method, Slice request) {
  return UnaryCall(channel_.get(), method, std::move(request));
}

}  // namespace zrv::transport
