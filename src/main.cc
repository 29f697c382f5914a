#include <clocale>

#include "program.h"

int main(int argc, char* argv[]) {
  // Character types from the environment, for showing rejected text.
  std::setlocale(LC_CTYPE, "");
  return run_program(argc, argv);
}
