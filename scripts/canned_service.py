#!/usr/bin/python3
"""Writes a config for tests/server/fake_service.py that answers like a face
service would: both health names serving, and a successful LivenessDetection
and Velmark verdict with headers, trailers and image properties.

Usage: canned_service.py CONFIG_PATH
"""

import base64
import json
import struct
import sys


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def field(number, wire, payload):
    return varint(number << 3 | wire) + payload


def length_delimited(number, data):
    return field(number, 2, varint(len(data)) + data)


def double(number, value):
    return field(number, 1, struct.pack("<d", value))


def point(x, y):
    return double(1, x) + double(2, y)


def image_properties():
    face = (length_delimited(2, point(310.5, 220.25)) + length_delimited(3, point(402, 218.75))
            + double(11, 0.97))
    assessment = length_delimited(1, b"sharpness") + double(2, 0.875)
    return length_delimited(2, face) + double(3, 0.5) + length_delimited(4, assessment)


def liveness_response():
    # status SUCCEEDED (default), one image properties element, live, score
    return length_delimited(3, image_properties()) + field(4, 0, b"\x01") + double(5, 0.968)


def velmark_response():
    return (length_delimited(3, image_properties()) + field(5, 0, b"\x04") + double(6, 0.8125)
            + field(7, 0, b"\x01") + double(8, 0.968))


def text(value):
    return base64.b64encode(value.encode()).decode()


def method(response):
    return {
        "response": base64.b64encode(response).decode(),
        "headers": [["x-request-id", text("demo-0001")], ["server-version", text("3.0")]],
        "trailers": [["x-processing-ms", text("42")]],
    }


config = {
    "methods": {
        "/zorvik.services.v1.ZorvikWebService/LivenessDetection": method(liveness_response()),
        "/zorvik.services.v1.ZorvikWebService/Velmark": method(velmark_response()),
    },
    "health": {"liveness": 1, "readiness": 1},
}
with open(sys.argv[1], "w") as out:
    json.dump(config, out)
