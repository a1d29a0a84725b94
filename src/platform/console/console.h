// Line-oriented console output on the standard streams.
//
// Every line goes out whole, with its line end, in one write straight to the
// file descriptor, so standard output and standard error keep their order when
// both reach one terminal or file. Colour is a property of the console: the
// escape codes are written only where the stream is a terminal. A failed write
// throws ConsoleWriteError.
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

namespace zrv::console {

enum class Stream { kOut, kErr };

class ConsoleWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `text` and a line end, unchanged colour.
void WriteLine(Stream stream, std::string_view text);

// Writes `text` and a line end in bright red where the stream is a terminal,
// the colour reset right after the text; plain where it is not.
void WriteRedLine(Stream stream, std::string_view text);

bool IsTerminal(Stream stream);

// Columns of the terminal that standard output shows on; empty when standard
// output is not a terminal (the width is then unlimited).
std::optional<int> OutputWidth();

}  // namespace zrv::console
