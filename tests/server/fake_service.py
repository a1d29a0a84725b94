#!/usr/bin/python3
"""A stand-in gRPC service for the tests.

Serves every method path with raw bytes. What each call gets back comes from a
JSON config file that is read again for every call, so one server can serve a
whole test run while the tests change its answers:

  {"methods": {"/pkg.Service/Method": {
       "response": "<base64>",            # the response message (default empty)
       "code": 0, "detail": "",           # a non-OK code ends the call with it
       "headers":  [["key", "<base64 value>"], ...],   # sent in this order
       "trailers": [["key", "<base64 value>"], ...]}}, # sent in this order
   "health": {"liveness": 1, "readiness": 2}}          # for Health/Check

A "-bin" key's value is sent as bytes, any other as text. A configured
"/grpc.health.v1.Health/Check" entry wins over the "health" map; without one,
Check answers from the map and fails with NOT_FOUND for a name not in it. Any
other method that is not configured fails with UNIMPLEMENTED.

Every call is appended to the log file as one line of tab-separated fields:
  call, "tls" or "plain", method, request bytes, then key and value of each
  request header in arrival order
all but the first two in base64.

Prints "port N" (and "tls-port N" with --tls-cert/--tls-key), then "ready".
"""

import argparse
import base64
import json
import sys
import threading
from concurrent import futures

import grpc

HEALTH_CHECK = "/grpc.health.v1.Health/Check"
CODES = {code.value[0]: code for code in grpc.StatusCode}


def b64(data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return base64.b64encode(data).decode("ascii")


def metadata(pairs):
    result = []
    for key, value in pairs:
        raw = base64.b64decode(value)
        result.append((key, raw if key.endswith("-bin") else raw.decode("utf-8")))
    return tuple(result)


def read_varint(data, pos):
    value, shift = 0, 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, pos


def write_varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def health_service_name(request):
    """The `service` field (1, text) of a HealthCheckRequest."""
    pos, name = 0, b""
    while pos < len(request):
        tag, pos = read_varint(request, pos)
        wire_type = tag & 7
        if wire_type == 0:
            _, pos = read_varint(request, pos)
        elif wire_type == 2:
            length, pos = read_varint(request, pos)
            if tag >> 3 == 1:
                name = request[pos:pos + length]
            pos += length
        elif wire_type == 1:
            pos += 8
        elif wire_type == 5:
            pos += 4
        else:
            break
    return name.decode("utf-8", "replace")


def health_response(status):
    """A HealthCheckResponse with `status` (field 1, enum)."""
    return b"" if status == 0 else b"\x08" + write_varint(status & 0xFFFFFFFFFFFFFFFF)


class FakeService(grpc.GenericRpcHandler):
    def __init__(self, config_path, log_path):
        self.config_path = config_path
        self.log_path = log_path
        self.lock = threading.Lock()

    def config(self):
        try:
            with open(self.config_path, "r", encoding="utf-8") as f:
                return json.load(f)
        except FileNotFoundError:
            return {}

    def log(self, method, request, context):
        security = context.auth_context().get("transport_security_type", [b""])[0]
        fields = ["call", "tls" if security == b"ssl" else "plain", b64(method), b64(request)]
        for key, value in context.invocation_metadata():
            fields += [b64(key), b64(value)]
        with self.lock, open(self.log_path, "a", encoding="ascii") as f:
            f.write("\t".join(fields) + "\n")

    def service(self, handler_call_details):
        method = handler_call_details.method

        def handle(request, context):
            self.log(method, request, context)
            config = self.config()
            behaviour = config.get("methods", {}).get(method)
            if behaviour is None and method == HEALTH_CHECK:
                name = health_service_name(request)
                statuses = config.get("health", {})
                if name not in statuses:
                    context.abort(grpc.StatusCode.NOT_FOUND, "unknown service")
                return health_response(int(statuses[name]))
            if behaviour is None:
                context.abort(grpc.StatusCode.UNIMPLEMENTED, "unconfigured method " + method)
            if behaviour.get("headers"):
                context.send_initial_metadata(metadata(behaviour["headers"]))
            if behaviour.get("trailers"):
                context.set_trailing_metadata(metadata(behaviour["trailers"]))
            code = int(behaviour.get("code", 0))
            if code != 0:
                context.abort(CODES[code], behaviour.get("detail", ""))
            return base64.b64decode(behaviour.get("response", ""))

        return grpc.unary_unary_rpc_method_handler(handle)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--config", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--tls-port", type=int, default=0)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()

    unlimited = [("grpc.max_receive_message_length", -1),
                 ("grpc.max_send_message_length", -1)]
    server = grpc.server(futures.ThreadPoolExecutor(max_workers=8), options=unlimited)
    server.add_generic_rpc_handlers((FakeService(args.config, args.log),))
    print("port", server.add_insecure_port("[::]:%d" % args.port))
    if args.tls_cert:
        with open(args.tls_cert, "rb") as f:
            cert = f.read()
        with open(args.tls_key, "rb") as f:
            key = f.read()
        credentials = grpc.ssl_server_credentials([(key, cert)])
        print("tls-port", server.add_secure_port("[::]:%d" % args.tls_port, credentials))
    server.start()
    print("ready", flush=True)
    sys.stdout.close()
    server.wait_for_termination()


if __name__ == "__main__":
    main()
