#include "transport/unary_call.h"

#include <grpc/byte_buffer.h>
#include <grpc/byte_buffer_reader.h>
#include <grpc/grpc.h>
#include <grpc/support/alloc.h>
#include <grpc/support/time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

namespace zrv::transport {
namespace {

// The call runs as batches on its own completion queue, each kind with a
// fixed tag: headers out and in; the request out; one message in (started a
// second time to read past the response, see ReceiveMessage); the status and
// trailers in. At most one batch of a kind is pending at a time.
void* const kHeadersTag = reinterpret_cast<void*>(1);
void* const kSendTag = reinterpret_cast<void*>(2);
void* const kMessageTag = reinterpret_cast<void*>(3);
void* const kStatusTag = reinterpret_cast<void*>(4);
constexpr size_t kBatchCount = 4;

constexpr char kSecondMessageDetail[] =
    "The server sent more than one response message for a unary call.";

size_t Index(void* tag) { return reinterpret_cast<uintptr_t>(tag) - 1; }

std::string_view View(const grpc_slice& slice) {
  return std::string_view(reinterpret_cast<const char*>(GRPC_SLICE_START_PTR(slice)),
                          GRPC_SLICE_LENGTH(slice));
}

// gRPC core leaves the protocol's own headers out of what it hands over,
// all but this one, which it does not interpret.
constexpr std::string_view kContentEncoding = "content-encoding";

Metadata ToMetadata(const grpc_metadata_array& array) {
  Metadata metadata;
  metadata.reserve(array.count);
  for (size_t i = 0; i < array.count; ++i) {
    const std::string_view key = View(array.metadata[i].key);
    if (key == kContentEncoding) continue;
    metadata.push_back({std::string(key), std::string(View(array.metadata[i].value))});
  }
  return metadata;
}

// The status number as the wire gave it. gRPC core stores whatever number the
// server sent in its enumeration, whose values stop at 16; read as such, a
// number like 99 would be out of the enumeration's range.
int StatusNumber(const grpc_status_code& status) {
  static_assert(sizeof(grpc_status_code) == sizeof(int));
  int number = 0;
  std::memcpy(&number, &status, sizeof number);
  return number;
}

}  // namespace

struct UnaryCall::State {
  grpc_completion_queue* queue = nullptr;
  grpc_call* call = nullptr;
  std::array<bool, kBatchCount> pending{};

  grpc_byte_buffer* request = nullptr;  // freed as soon as it has been sent
  grpc_metadata_array received_headers{};
  grpc_metadata_array received_trailers{};
  grpc_byte_buffer* response = nullptr;
  grpc_byte_buffer* surplus = nullptr;  // a message after the response: a broken call
  grpc_status_code status = GRPC_STATUS_UNKNOWN;
  grpc_slice status_detail = grpc_empty_slice();
  const char* error_string = nullptr;

  bool headers_read = false;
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
      const bool unfinished =
          std::find(pending.begin(), pending.end(), true) != pending.end();
      if (unfinished) grpc_call_cancel(call, nullptr);
      for (void* tag : {kHeadersTag, kSendTag, kMessageTag, kStatusTag}) Await(tag);
      grpc_call_unref(call);
    }
    if (queue != nullptr) {
      grpc_completion_queue_shutdown(queue);
      grpc_completion_queue_destroy(queue);
    }
    if (request != nullptr) grpc_byte_buffer_destroy(request);
    if (reader_open) grpc_byte_buffer_reader_destroy(&reader);
    if (response != nullptr) grpc_byte_buffer_destroy(response);
    if (surplus != nullptr) grpc_byte_buffer_destroy(surplus);
    grpc_metadata_array_destroy(&received_headers);
    grpc_metadata_array_destroy(&received_trailers);
    grpc_slice_unref(status_detail);
    gpr_free(const_cast<char*>(error_string));
  }

  // Waits for the batch of `tag` when it is pending; returns at once if not.
  void Await(void* tag) {
    if (!pending[Index(tag)]) return;
    grpc_completion_queue_pluck(queue, tag, gpr_inf_future(GPR_CLOCK_REALTIME), nullptr);
    pending[Index(tag)] = false;
  }

  void StartBatch(std::initializer_list<grpc_op> ops, void* tag) {
    const grpc_call_error error =
        grpc_call_start_batch(call, std::data(ops), ops.size(), tag, nullptr);
    if (error != GRPC_CALL_OK) {
      throw std::logic_error("gRPC refused to start a call batch (error " +
                             std::to_string(static_cast<int>(error)) + ")");
    }
    pending[Index(tag)] = true;
  }

  void StartReceivingMessage(grpc_byte_buffer** into) {
    grpc_op op = {};
    op.op = GRPC_OP_RECV_MESSAGE;
    op.data.recv_message.recv_message = into;
    StartBatch({op}, kMessageTag);
  }

  // Reads the response message, then reads on to the end of the stream: gRPC
  // core holds the trailers back until every byte before them has been read,
  // so without that read a stream with more after its message never ends. A
  // second message cancels the call; whatever status follows, the call fails.
  void ReceiveMessage() {
    Await(kMessageTag);
    if (response == nullptr) return;
    StartReceivingMessage(&surplus);
    Await(kMessageTag);
    if (surplus != nullptr) {
      grpc_call_cancel_with_status(call, GRPC_STATUS_INTERNAL, kSecondMessageDetail, nullptr);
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

  grpc_op headers_ops[2] = {};
  headers_ops[0].op = GRPC_OP_SEND_INITIAL_METADATA;
  headers_ops[1].op = GRPC_OP_RECV_INITIAL_METADATA;
  headers_ops[1].data.recv_initial_metadata.recv_initial_metadata = &s.received_headers;
  s.StartBatch({headers_ops[0], headers_ops[1]}, kHeadersTag);

  grpc_op send_ops[2] = {};
  send_ops[0].op = GRPC_OP_SEND_MESSAGE;
  send_ops[0].data.send_message.send_message = s.request;
  send_ops[1].op = GRPC_OP_SEND_CLOSE_FROM_CLIENT;
  s.StartBatch({send_ops[0], send_ops[1]}, kSendTag);

  s.StartReceivingMessage(&s.response);

  grpc_op status_op = {};
  status_op.op = GRPC_OP_RECV_STATUS_ON_CLIENT;
  status_op.data.recv_status_on_client.trailing_metadata = &s.received_trailers;
  status_op.data.recv_status_on_client.status = &s.status;
  status_op.data.recv_status_on_client.status_details = &s.status_detail;
  status_op.data.recv_status_on_client.error_string = &s.error_string;
  s.StartBatch({status_op}, kStatusTag);
}

UnaryCall::~UnaryCall() = default;
UnaryCall::UnaryCall(UnaryCall&&) noexcept = default;
UnaryCall& UnaryCall::operator=(UnaryCall&&) noexcept = default;

const Metadata& UnaryCall::ResponseHeaders() {
  State& s = *state_;
  if (!s.headers_read) {
    s.Await(kHeadersTag);
    s.headers_read = true;
    s.headers = ToMetadata(s.received_headers);
  }
  return s.headers;
}

std::span<const std::string_view> UnaryCall::Finish() {
  State& s = *state_;
  if (!s.ended) {
    s.Await(kSendTag);
    if (s.request != nullptr) {
      grpc_byte_buffer_destroy(s.request);
      s.request = nullptr;
    }
    s.ReceiveMessage();
    s.Await(kStatusTag);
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
  if (s.surplus != nullptr) throw RpcException(StatusCode::kInternal, kSecondMessageDetail);
  const int status = StatusNumber(s.status);
  if (status != GRPC_STATUS_OK) {
    throw RpcException(static_cast<StatusCode>(status), std::string(View(s.status_detail)));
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
