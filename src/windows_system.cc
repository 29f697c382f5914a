#include "windows_system.h"

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>
#include <memory>
#include <string>

#include "retry.h"
#include "wide_text.h"

namespace windows_system {

namespace {

// Windows' wide characters are UTF-16 units.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

// The pointer leads into `text`, so it holds only while that string lives unchanged; a temporary
// lasts to the end of the full expression, long enough for a call.
const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string narrow(const wchar_t* text) {
  return wide_text::utf8_of(std::u16string_view(
      reinterpret_cast<const char16_t*>(text), std::wcslen(text)));
}

// The descriptor still owns the handle, so callers must not close it.
HANDLE handle_of(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool has_wildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

// The consoles' interfaces take at most this many units a call.
constexpr DWORD kConsoleChunk = 8192;

// Which disk file a handle is: volume serial number and file index.
std::optional<FileId> file_id_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info)) {
    return std::nullopt;
  }
  return FileId{info.dwVolumeSerialNumber,
                uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

// Which disk file `path` is, opened only to ask.
std::optional<FileId> file_id_of(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<FileId> id = file_id_of(file);
  CloseHandle(file);
  return id;
}

// Whether `a` comes before `b` as `dir /on` lists them: the user's
// locale's collation, case ignored (CompareStringEx), and where that finds
// them equal, the order of their units, so that the order is strict.
bool listed_before(const std::wstring& a, const std::wstring& b) {
  const int order =
      CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1,
                      b.c_str(), -1, nullptr, nullptr, 0);
  if (order == CSTR_LESS_THAN) return true;
  if (order == CSTR_GREATER_THAN) return false;
  return a < b;
}

// A console read, or an end typed there: a read interrupted by Ctrl-C or
// Ctrl-Break also gives no units.
std::atomic<bool> control_c_seen{false};

BOOL WINAPI note_control_c(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    control_c_seen = true;
  }
  return FALSE;  // the default handler ends the process
}

// Reads typed units from the console `console`.
Source console_source(HANDLE console) {
  Source source;
  auto typed = std::make_shared<wide_text::TypedUtf16>(
      [console](char16_t* units, std::size_t capacity) -> long {
        DWORD n = 0;
        const auto asked =
            static_cast<DWORD>(std::min<std::size_t>(capacity, kConsoleChunk));
        if (!ReadConsoleW(console, units, asked, &n, nullptr)) {
          errno = EIO;
          return -1;
        }
        if (n == 0 &&
            (GetLastError() == ERROR_OPERATION_ABORTED || control_c_seen)) {
          // Ctrl-C: the control handler's thread ends the process; this one
          // waits for it rather than take the input for ended.
          for (int k = 0; k < 500 && !control_c_seen; ++k) Sleep(10);
          if (control_c_seen) Sleep(INFINITE);
        }
        return static_cast<long>(n);
      });
  source.read = [typed](char* buffer, std::size_t capacity) {
    return typed->read(buffer, capacity);
  };
  source.terminal = true;
  source.ready = [typed] { return typed->holds_bytes(); };
  return source;
}

}  // namespace

std::vector<std::string> arguments(int argc, wchar_t* argv[]) {
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.push_back(narrow(argv[i]));
  return out;
}

std::vector<std::string> expand_wildcards(const std::vector<std::string>& in,
                                          std::optional<FileId> output) {
  std::vector<std::string> out;
  for (const std::string& operand : in) {
    if (!has_wildcard(operand)) {
      out.push_back(operand);
      continue;
    }
    // The folder part is kept before each name found.
    const std::size_t slash = operand.find_last_of("\\/:");
    const std::string folder =
        slash == std::string::npos ? "" : operand.substr(0, slash + 1);
    const std::u16string folder16 = wide_text::utf16_of(folder);
    std::vector<std::wstring> names;
    bool matched = false;
    WIN32_FIND_DATAW found{};  // read only after a search has filled it
    const HANDLE search =
        FindFirstFileW(wide(wide_text::utf16_of(operand)), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
        matched = true;
        if (output && file_id_of(std::wstring(wide(folder16)) +
                                 found.cFileName) == output) {
          continue;  // the output file, which cmd made for a redirect
        }
        names.emplace_back(found.cFileName);
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    if (!matched) {
      out.push_back(operand);
      continue;
    }
    std::sort(names.begin(), names.end(), listed_before);
    for (const std::wstring& name : names) {
      out.push_back(folder + narrow(name.c_str()));
    }
  }
  return out;
}

int open_for_reading(const std::string& path) {
  const std::u16string name = wide_text::utf16_of(path);
  const int fd = retry_interrupted(
      [&] { return _wopen(wide(name), _O_RDONLY | _O_BINARY); });
  // Replaces whatever code the failed open left, so an unmatched pattern reads as a missing file.
  if (fd < 0 && has_wildcard(path)) errno = ENOENT;
  return fd;
}

bool is_console(int fd) {
  DWORD mode = 0;
  // The call succeeds only on console handles; the mode itself is not used.
  return GetConsoleMode(handle_of(fd), &mode) != 0;
}

void read_bytes_as_they_are(int fd) { _setmode(fd, _O_BINARY); }

Source console_input() { return console_source(handle_of(STDIN_FILENO)); }

bool names_console(const std::string& name) {
  std::string upper;
  for (const char c : name) {
    upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return upper == "CON" || upper == "CON:" || upper == "CONIN$";
}

std::optional<Source> console_operand(const std::string& name) {
  const HANDLE console = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (console == INVALID_HANDLE_VALUE) return std::nullopt;
  if (!GetConsoleMode(console, &mode)) {
    CloseHandle(console);
    return std::nullopt;
  }
  // The handle stays open as long as the program runs.
  Source source = console_source(console);
  source.name = name;
  return source;
}

void end_on_control_c() { SetConsoleCtrlHandler(note_control_c, TRUE); }

namespace {

// A console: UTF-8 shown as characters, each line feed as CR LF.
WriteFn console_writer(int fd) {
  const HANDLE console = handle_of(fd);
  return wide_text::units_writer(
      [console](const char16_t* units, std::size_t count) -> long {
        DWORD written = 0;
        if (!WriteConsoleW(console, units, static_cast<DWORD>(count), &written,
                           nullptr)) {
          errno = EIO;
          return -1;
        }
        return static_cast<long>(written);
      },
      kConsoleChunk);
}

}  // namespace

WriteFn writer(int fd) {
  return is_console(fd) ? console_writer(fd) : fd_writer(fd);
}

std::optional<FileId> file_id(int fd) { return file_id_of(handle_of(fd)); }

namespace {

// Windows 10's CompareObjectHandles, where the system has it.
using CompareHandles = BOOL(WINAPI*)(HANDLE, HANDLE);
CompareHandles compare_object_handles() {
  static const CompareHandles compare = [] {
    const HMODULE base = GetModuleHandleW(L"kernelbase.dll");
    const FARPROC found = base != nullptr
                              ? GetProcAddress(base, "CompareObjectHandles")
                              : nullptr;
    // Through the generic function type, which any function's converts to.
    return reinterpret_cast<CompareHandles>(
        reinterpret_cast<void (*)()>(found));
  }();
  return compare;
}

}  // namespace

bool same_place(int a, int b) {
  if (is_console(a)) return is_console(b);
  const HANDLE first = handle_of(a);
  const HANDLE second = handle_of(b);
  if (const CompareHandles compare = compare_object_handles()) {
    if (first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
        compare(first, second)) {
      return true;
    }
  }
  const std::optional<FileId> id = file_id(a);
  return id && file_id(b) == id;
}

int console_columns(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(handle_of(fd), &info)) return 0;
  // Both edges are inclusive: Left 0 and Right 119 make 120 columns. The window is measured, not
  // the buffer behind it, which may be wider.
  return std::max(0, info.srWindow.Right - info.srWindow.Left + 1);
}

}  // namespace windows_system
