// Runs a command line with its standard output and standard error on one
// pipe, as cmd does for `2>&1 | more` on Windows (Wine's cmd runs pipes
// through files), and copies what comes through the pipe to this
// program's standard output; exits with the command's status.
//
//   both_streams_pipe.exe "grid-distance.exe bad.txt"
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) {
    std::fputs("usage: both_streams_pipe COMMAND-LINE\n", stderr);
    return 2;
  }
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  HANDLE reading, writing;
  if (!CreatePipe(&reading, &writing, &inherit, 0)) return 3;
  SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  start.hStdOutput = writing;
  start.hStdError = writing;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(nullptr, argv[1], nullptr, nullptr, TRUE, 0, nullptr,
                      nullptr, &start, &process)) {
    return 4;
  }
  CloseHandle(writing);
  // Copied as bytes (the C runtime's text mode would add carriage returns).
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  char buffer[4096];
  DWORD n;
  while (ReadFile(reading, buffer, sizeof buffer, &n, nullptr) && n > 0) {
    DWORD written;
    if (!WriteFile(out, buffer, n, &written, nullptr)) return 5;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
