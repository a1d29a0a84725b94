#!/usr/bin/python3
"""A plaintext HTTP/2 responder that answers every request with fixed bytes.

Unlike the stand-in service, it can break the gRPC protocol: it answers each
stream with response headers, the DATA bytes given (gRPC message frames, or
anything else), and trailers with the given grpc-status, whatever the request
was. With --close it closes the connection right after the trailers; with
--no-trailers it sends none and leaves the stream open. Each --header and
--trailer adds an entry after the protocol's own, in the order given.

  raw_h2_service.py --data <base64> --status N [--close | --no-trailers]
                    [--header NAME VALUE]... [--trailer NAME VALUE]...

Prints "port N", then "ready".
"""

import argparse
import base64
import socket
import sys
import threading

import h2.config
import h2.connection
import h2.events
import h2.exceptions


def respond(connection, stream, answer):
    connection.send_headers(
        stream, [(":status", "200"), ("content-type", "application/grpc")] + answer.header)
    if answer.data:
        connection.send_data(stream, answer.data)
    if answer.trailers:
        connection.send_headers(
            stream, [("grpc-status", str(answer.status))] + answer.trailer, end_stream=True)


def serve(sock, answer):
    connection = h2.connection.H2Connection(
        h2.config.H2Configuration(client_side=False, header_encoding="utf-8"))
    connection.initiate_connection()
    sock.sendall(connection.data_to_send())
    while True:
        received = sock.recv(65536)
        if not received:
            return
        for event in connection.receive_data(received):
            if isinstance(event, h2.events.DataReceived):
                connection.acknowledge_received_data(
                    event.flow_controlled_length, event.stream_id)
            elif isinstance(event, h2.events.StreamEnded):
                respond(connection, event.stream_id, answer)
                if answer.close:
                    connection.close_connection()
                    sock.sendall(connection.data_to_send())
                    return
        sock.sendall(connection.data_to_send())


def serve_and_close(sock, *args):
    """Serves one connection; a client that goes away midway ends it quietly."""
    try:
        serve(sock, *args)
    except (OSError, h2.exceptions.H2Error):
        pass
    finally:
        sock.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--data", default="")
    parser.add_argument("--status", type=int, default=0)
    parser.add_argument("--close", action="store_true")
    parser.add_argument("--no-trailers", dest="trailers", action="store_false")
    parser.add_argument("--header", nargs=2, action="append", default=[])
    parser.add_argument("--trailer", nargs=2, action="append", default=[])
    answer = parser.parse_args()
    answer.data = base64.b64decode(answer.data)
    answer.header = [tuple(entry) for entry in answer.header]
    answer.trailer = [tuple(entry) for entry in answer.trailer]

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen()
    print("port", listener.getsockname()[1])
    print("ready", flush=True)
    sys.stdout.close()
    while True:
        sock, _ = listener.accept()
        threading.Thread(target=serve_and_close, args=(sock, answer), daemon=True).start()


if __name__ == "__main__":
    main()
