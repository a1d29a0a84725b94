// Value comparison and hashing in their C++ spelling for the message classes
// of zorvik.services.v1: `a == b`, `a != b` and std::hash<T>, built on
// MessagesEqual and MessageHash.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "protocol/message_equality.h"
#include "protocol/message_hash.h"
#include "zrv.pb.h"

namespace zorvik::services::v1 {

template <typename T>
concept ServiceMessage =
    std::same_as<T, LivenessDetectionRequest> || std::same_as<T, LivenessDetectionResponse> ||
    std::same_as<T, VelmarkRequest> || std::same_as<T, VelmarkResponse> ||
    std::same_as<T, JobError> || std::same_as<T, ImageData> || std::same_as<T, ImageProperties> ||
    std::same_as<T, QualityAssessment> || std::same_as<T, Face> || std::same_as<T, PointD>;

template <ServiceMessage T>
bool operator==(const T& a, const T& b) {
  return zrv::protocol::MessagesEqual(a, b);
}

}  // namespace zorvik::services::v1

template <zorvik::services::v1::ServiceMessage T>
struct std::hash<T> {
  std::size_t operator()(const T& message) const {
    return static_cast<uint32_t>(zrv::protocol::MessageHash(message));
  }
};
