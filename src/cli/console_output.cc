/*
 * Prints a face call's metadata, job errors and image properties line by line through the console
 * layer. Each function prints nothing for an empty input, and DumpMetadata can stop partway by
 * throwing BinaryMetadataError.
 */
#include "cli/console_output.h"

#include <string>

#include "platform/console/console.h"
#include "protocol/diagnostic_text.h"

namespace zrv::cli {

using console::Stream;

BinaryMetadataError::BinaryMetadataError()
    : std::logic_error("Cannot access string value of a binary metadata entry") {}

void DumpMetadata(const transport::Metadata& metadata, std::string_view title) {
  // Returning early keeps the title from printing for a call that has no headers or trailers.
  if (metadata.empty()) return;
  console::WriteLine(Stream::kOut, std::string(title) + ":");
  for (const transport::MetadataEntry& entry : metadata) {
    if (entry.IsBinary()) throw BinaryMetadataError();
    console::WriteLine(Stream::kOut, "  " + entry.key + ": " + entry.value);
  }
}

void DumpErrors(
    const google::protobuf::RepeatedPtrField<zorvik::services::v1::JobError>& errors) {
  if (errors.empty()) return;
  console::WriteLine(Stream::kOut, "Errors:");
  for (const zorvik::services::v1::JobError& error : errors) {
    // Only the "Errors:" heading goes to standard output, while the error lines go to standard
    // error, so redirecting one stream separates them.
    console::WriteRedLine(Stream::kErr, "  " + error.error_code() + ": " + error.message());
  }
}

void DumpImageProperties(
    const google::protobuf::RepeatedPtrField<zorvik::services::v1::ImageProperties>& list) {
  for (const zorvik::services::v1::ImageProperties& properties : list) {
    console::WriteLine(Stream::kOut, "ImageProperties: " + protocol::DiagnosticText(properties));
  }
}

}  // namespace zrv::cli
