// pourly-cli: the game's text parsers and encoders on standard input.
#include <iostream>
#include <string>
#include <vector>

#include "cli_commands.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return pourly::cli::Run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                          std::cerr);
}
