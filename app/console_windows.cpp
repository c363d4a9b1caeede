/*
 * Reads the arguments as UTF-8 and gives a program without standard handles somewhere to print.
 * The constructor tries the parent's console and, failing that, points std::cout and std::cerr at
 * one shared string buffer, whose text the destructor shows. That buffer and the saved stream
 * buffers are globals, so two ConsoleOutput objects must not live at once.
 */
#include "app/console.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace kelmo {

namespace {

std::string Utf8(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminating zero: "abc" gives 4, an empty string 1, a failure 0.
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

std::wstring Wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  out.pop_back();
  return out;
}

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// What would have gone to a console that is not there.
std::stringstream* held = nullptr;
std::streambuf* outBefore = nullptr;
std::streambuf* errBefore = nullptr;

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> arguments;
  for (int i = 0; i < n; ++i) arguments.push_back(Utf8(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

ConsoleOutput::ConsoleOutput() {
  // Output sent to a file or a pipe: the C library has it already.
  const bool out = Usable(::GetStdHandle(STD_OUTPUT_HANDLE));
  const bool err = Usable(::GetStdHandle(STD_ERROR_HANDLE));
  if (out && err) return;
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    std::FILE* ignored = nullptr;
    // Only a stream without a handle is reopened: with stdout sent to a file, stdout stays there
    // and stderr goes to the console.
    if (!out) ignored = std::freopen("CONOUT$", "w", stdout);
    if (!err) ignored = std::freopen("CONOUT$", "w", stderr);
    static_cast<void>(ignored);
    return;
  }
  if (out || err) return;
  held = new std::stringstream;
  outBefore = std::cout.rdbuf(held->rdbuf());
  errBefore = std::cerr.rdbuf(held->rdbuf());
}

ConsoleOutput::~ConsoleOutput() {
  if (!held) return;
  // Both streams must let go of the held buffer before it is deleted, or later output would go
  // into freed memory.
  std::cout.rdbuf(outBefore);
  std::cerr.rdbuf(errBefore);
  const std::string text = held->str();
  delete held;
  held = nullptr;
  if (!text.empty())
    ::MessageBoxW(nullptr, Wide(text).c_str(), L"KELMO", MB_OK | MB_ICONINFORMATION);
}

}  // namespace kelmo
