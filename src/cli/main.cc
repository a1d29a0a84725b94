#include <iostream>

#include "version.h"

int main() {
  std::cout << zrv::cli::kVersionText << "\n";
  return 0;
}
