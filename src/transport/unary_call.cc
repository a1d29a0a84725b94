#include "transport/unary_call.h"

#include <grpc/byte_buffer.h>
#include <grpc/byte_buffer_reader.h>
#include <grpc/grpc.h>
#include <grpc/support/alloc.h>
#include <grpc/support/time.h>

#include <utility>
#include <vector>

namespace zrv::transport {
namespace {

// The call runs as three batches on its own completion queue, each with a
// fixed tag: headers out and in; the request out; the response and status in.
void* const kHeadersTag = reinterpret_cast<void*>(1);
void* const kSendTag = reinterpret_cast<void*>(2);
void* const kEndTag = reinterpret_cast<void*>(3);

std::string_view View(const grpc_slice& slice) {
  return std::string_view(reinterpret_cast<const char*>(GRPC_SLICE_START_PTR(slice)),
                          GRPC_SLICE_LENGTH(slice));
}

Metadata ToMetadata(const grpc_metadata_array& array) {
  Metadata metadata;
  metadata.reserve(array.count);
  for (size_t i = 0; i < array.count; ++i) {
    metadata.push_back({std::string(View(array.metadata[i].key)),
                        std::string(View(array.metadata[i].value))});
  }
  return metadata;
}

}  // namespace

struct UnaryCall::State {
  grpc_completion_queue* queue = nullptr;
  grpc_call* call = nullptr;

  grpc_byte_buffer* request = nullptr;  // freed as soon as it has been sent
  grpc_metadata_array received_headers{};
  grpc_metadata_array received_trailers{};
  grpc_byte_buffer* response = nullptr;
  grpc_status_code status = GRPC_STATUS_UNKNOWN;
  grpc_slice status_detail = grpc_empty_slice();
  const char* error_string = nullptr;

  bool headers_arrived = false;
  bool request_sent = false;
  bool ended = false;

  Metadata headers;
  Metadata trailers;
  grpc_byte_buffer_reader reader{};
  bool reader_open = false;
  std::vector<std::string_view> segments;

  State() {
    grpc_metadata_array_init(&received_headers);
    grpc_metadata_array_init(&received_trailers);
  }

  ~State() {
    if (call != nullptr) {
      if (!(headers_arrived && request_sent && ended)) grpc_call_cancel(call, nullptr);
      if (!headers_arrived) Wait(kHeadersTag);
      if (!request_sent) Wait(kSendTag);
      if (!ended) Wait(kEndTag);
      grpc_call_unref(call);
    }
    if (queue != nullptr) {
      grpc_completion_queue_shutdown(queue);
      grpc_completion_queue_destroy(queue);
    }
    if (request != nullptr) grpc_byte_buffer_destroy(request);
    if (reader_open) grpc_byte_buffer_reader_destroy(&reader);
    if (response != nullptr) grpc_byte_buffer_destroy(response);
    grpc_metadata_array_destroy(&received_headers);
    grpc_metadata_array_destroy(&received_trailers);
    grpc_slice_unref(status_detail);
    gpr_free(const_cast<char*>(error_string));
  }

  void Wait(void* tag) {
    grpc_completion_queue_pluck(queue, tag, gpr_inf_future(GPR_CLOCK_REALTIME), nullptr);
  }

  void StartBatch(const std::vector<grpc_op>& ops, void* tag) {
    const grpc_call_error error =
        grpc_call_start_batch(call, ops.data(), ops.size(), tag, nullptr);
    if (error != GRPC_CALL_OK) {
      throw std::logic_error("gRPC refused to start a call batch (error " +
                             std::to_string(static_cast<int>(error)) + ")");
    }
  }
};

UnaryCall::UnaryCall(grpc_channel* channel, std::string_view method, Slice request)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.queue = grpc_completion_queue_create_for_pluck(nullptr);
  grpc_slice path = grpc_slice_from_copied_buffer(method.data(), method.size());
  s.call = grpc_channel_create_call(channel, nullptr, GRPC_PROPAGATE_DEFAULTS, s.queue, path,
                                    nullptr, gpr_inf_future(GPR_CLOCK_REALTIME), nullptr);
  grpc_slice_unref(path);

  grpc_slice payload = request.Release();
  s.request = grpc_raw_byte_buffer_create(&payload, 1);
  grpc_slice_unref(payload);

  // Mark every batch as pending first, so that a refused batch leaves the
  // destructor waiting only for what was actually started.
  s.headers_arrived = s.request_sent = s.ended = true;

  grpc_op headers_ops[2] = {};
  headers_ops[0].op = GRPC_OP_SEND_INITIAL_METADATA;
  headers_ops[1].op = GRPC_OP_RECV_INITIAL_METADATA;
  headers_ops[1].data.recv_initial_metadata.recv_initial_metadata = &s.received_headers;
  s.StartBatch({headers_ops[0], headers_ops[1]}, kHeadersTag);
  s.headers_arrived = false;

  grpc_op send_ops[2] = {};
  send_ops[0].op = GRPC_OP_SEND_MESSAGE;
  send_ops[0].data.send_message.send_message = s.request;
  send_ops[1].op = GRPC_OP_SEND_CLOSE_FROM_CLIENT;
  s.StartBatch({send_ops[0], send_ops[1]}, kSendTag);
  s.request_sent = false;

  grpc_op end_ops[2] = {};
  end_ops[0].op = GRPC_OP_RECV_MESSAGE;
  end_ops[0].data.recv_message.recv_message = &s.response;
  end_ops[1].op = GRPC_OP_RECV_STATUS_ON_CLIENT;
  end_ops[1].data.recv_status_on_client.trailing_metadata = &s.received_trailers;
  end_ops[1].data.recv_status_on_client.status = &s.status;
  end_ops[1].data.recv_status_on_client.status_details = &s.status_detail;
  end_ops[1].data.recv_status_on_client.error_string = &s.error_string;
  s.StartBatch({end_ops[0], end_ops[1]}, kEndTag);
  s.ended = false;
}

UnaryCall::~UnaryCall() = default;
UnaryCall::UnaryCall(UnaryCall&&) noexcept = default;
UnaryCall& UnaryCall::operator=(UnaryCall&&) noexcept = default;

const Metadata& UnaryCall::ResponseHeaders() {
  State& s = *state_;
  if (!s.headers_arrived) {
    s.Wait(kHeadersTag);
    s.headers_arrived = true;
    s.headers = ToMetadata(s.received_headers);
  }
  return s.headers;
}

std::span<const std::string_view> UnaryCall::Finish() {
  State& s = *state_;
  if (!s.request_sent) {
    s.Wait(kSendTag);
    s.request_sent = true;
    grpc_byte_buffer_destroy(s.request);
    s.request = nullptr;
  }
  if (!s.ended) {
    s.Wait(kEndTag);
    s.ended = true;
    s.trailers = ToMetadata(s.received_trailers);
    if (s.response != nullptr && grpc_byte_buffer_reader_init(&s.reader, s.response)) {
      s.reader_open = true;
      grpc_slice* segment = nullptr;
      while (grpc_byte_buffer_reader_peek(&s.reader, &segment) != 0) {
        s.segments.push_back(View(*segment));
      }
    }
  }
  if (s.status != GRPC_STATUS_OK) {
    throw RpcException(static_cast<StatusCode>(s.status), std::string(View(s.status_detail)));
  }
  if (!s.reader_open) {
    throw RpcException(StatusCode::kInternal, "No message returned for unary request");
  }
  return s.segments;
}

bool UnaryCall::completed() const { return state_->ended; }

const Metadata& UnaryCall::Trailers() const {
  if (!state_->ended) {
    throw CallNotCompletedError(
        "Can't get the call trailers because the call has not completed successfully.");
  }
  return state_->trailers;
}

}  // namespace zrv::transport
