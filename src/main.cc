#include <clocale>
#include <string>
#include <vector>

#include "program.h"
#include "windows_system.h"

#ifdef _WIN32
// Windows hands the arguments over as UTF-16; they are kept as UTF-8.
int wmain(int argc, wchar_t* argv[]) {
  std::setlocale(LC_CTYPE, "");
  return run_program(windows_system::arguments(argc, argv));
}
#else
int main(int argc, char* argv[]) {
  // Character types from the environment, for showing rejected text.
  std::setlocale(LC_CTYPE, "");
  return run_program(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
