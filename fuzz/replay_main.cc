// Runs the fuzz target once over each input named: a file, or every file in
// a folder and its subfolders, so that the corpus is replayed as a
// regression test without libFuzzer, and a crash input can be replayed on
// its own; --kernels lists the fast lane's kernels this processor runs.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "fast_lane.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

void replay(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(file)),
                         std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()),
                         data.size());
}

}  // namespace

int main(int argc, char** argv) {
  // --kernels: the fast lane's kernels this processor runs, the best first,
  // for scripts/fuzz to start a worker with each.
  if (argc == 2 && std::string(argv[1]) == "--kernels") {
    std::string names;
    for (const std::string_view name : fast_lane::kernels_here()) {
      names += (names.empty() ? "" : " ") + std::string(name);
    }
    std::printf("%s\n", names.c_str());
    return 0;
  }
  // The fast lane's kernel chosen from outside must be the one run.
  if (const char* kernel = fast_lane::kernel_refused()) {
    std::fprintf(stderr, "fuzz_replay: %s=%s: not run by this processor\n",
                 fast_lane::kKernelVariable, kernel);
    return 1;
  }
  namespace fs = std::filesystem;
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path named = argv[i];
    std::error_code error;
    if (fs::is_directory(named, error)) {
      for (const auto& entry : fs::recursive_directory_iterator(named)) {
        if (!entry.is_regular_file()) continue;
        replay(entry.path());
        ++files;
      }
    } else if (fs::is_regular_file(named, error)) {
      replay(named);
      ++files;
    } else {
      std::fprintf(stderr, "fuzz_replay: %s: not a file or folder\n", argv[i]);
      return 1;
    }
  }
  std::printf("replayed %d inputs\n", files);
  return files > 0 ? 0 : 1;
}
