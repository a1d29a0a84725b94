// Console output of a face call's result: its headers or trailers, and the
// job errors and image properties of the response. Each operation prints what
// it is given, one whole line at a time, and nothing for an empty list.
#pragma once

#include <stdexcept>
#include <string_view>

#include <google/protobuf/repeated_ptr_field.h>

#include "transport/metadata.h"
#include "zrv.pb.h"

namespace zrv::cli {

class BinaryMetadataError : public std::logic_error {
 public:
  BinaryMetadataError();
};

// On standard output: "{title}:", then "  {name}: {value}" per entry in
// order. A binary ("-bin") entry throws BinaryMetadataError once the lines
// before it are out.
void DumpMetadata(const transport::Metadata& metadata, std::string_view title);

// "Errors:" on standard output, then "  {code}: {message}" per error on
// standard error, in red where that is a terminal.
void DumpErrors(
    const google::protobuf::RepeatedPtrField<zorvik::services::v1::JobError>& errors);

// "ImageProperties: " and the element's diagnostic text, one line per element
// on standard output.
void DumpImageProperties(
    const google::protobuf::RepeatedPtrField<zorvik::services::v1::ImageProperties>& list);

}  // namespace zrv::cli
