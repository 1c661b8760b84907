/*
 * Runs a command line to its end or its timeout and collects what it writes. Input and output each
 * go through a pipe unless a file is named for them; standard error shares the output's handle,
 * and with an output file the result's text stays empty. A thread drains the output while the
 * calling thread feeds input and waits for the process.
 */
#include "win_run.h"

#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// This process's environment with the given variables set or removed, as a
// block for CreateProcessW.
std::wstring environment_block(const std::map<std::wstring, std::optional<std::wstring>>& env) {
  std::map<std::wstring, std::wstring> vars;
  wchar_t* all = GetEnvironmentStringsW();
  for (const wchar_t* p = all; *p != 0; p += wcslen(p) + 1) {
    const std::wstring entry = p;
    // "=C:=C:\dir" keeps its leading '=' in the name.
    const std::size_t eq = entry.find(L'=', 1);
    if (eq != std::wstring::npos) vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsW(all);
  for (const auto& [name, value] : env) {
    // Names are compared without regard to case, as Windows does, since the map itself is
    // case-sensitive: setting "PATH" must first drop an inherited "Path", or the block would hold
    // both.
    for (auto it = vars.begin(); it != vars.end();) {
      it = _wcsicmp(it->first.c_str(), name.c_str()) == 0 ? vars.erase(it) : std::next(it);
    }
    if (value) vars[name] = *value;
  }
  std::wstring block;
  for (const auto& [name, value] : vars) block += name + L"=" + value + L'\0';
  // Each entry ends in its own NUL and one more ends the block: "A=1", NUL, "B=2", NUL, NUL.
  block += L'\0';
  return block;
}

HANDLE inheritable_file(const fs::path& file, bool for_writing) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(file.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                     for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

win_run_result win_run(const win_run_options& opt) {
  win_run_result r;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;

  if (opt.in_file.empty()) {
    if (!CreatePipe(&in_read, &in_write, &sa, 0)) return r;
    // A child that inherited the writing end would hold its own input open and never see its end.
    SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  } else {
    in_read = inheritable_file(opt.in_file, false);
  }
  if (opt.out_file.empty()) {
    if (!CreatePipe(&out_read, &out_write, &sa, 0)) return r;
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  } else {
    out_write = inheritable_file(opt.out_file, true);
  }

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in_read;
  si.hStdOutput = out_write;
  si.hStdError = out_write;
  PROCESS_INFORMATION pi{};
  std::wstring command = opt.command_line;
  std::wstring env = environment_block(opt.env);
  const std::wstring cwd = opt.cwd.wstring();
  const bool started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     env.data(), cwd.c_str(), &si, &pi) != 0;
  // The child has its own copies by now. While this process kept the output's writing end, the
  // reader would never meet the end of the pipe.
  CloseHandle(in_read);
  CloseHandle(out_write);

  std::thread reader;
  if (out_read != nullptr) {
    reader = std::thread([&] {
      char buf[4096];
      DWORD got = 0;
      while (ReadFile(out_read, buf, sizeof buf, &got, nullptr) && got > 0) r.out.append(buf, got);
    });
  }
  if (in_write != nullptr) {
    DWORD wrote = 0;
    if (started && !opt.input.empty())
      WriteFile(in_write, opt.input.data(), static_cast<DWORD>(opt.input.size()), &wrote, nullptr);
    if (!opt.input_kept_open) CloseHandle(in_write);
  }
  if (started) {
    r.exited = WaitForSingleObject(pi.hProcess, opt.timeout_ms) == WAIT_OBJECT_0;
    if (!r.exited) TerminateProcess(pi.hProcess, 1);
    // Termination is only requested above and completes later; without this wait the exit code
    // could still read as that of a running process.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &r.exit_code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // An input kept open is closed only once the process has ended, so the child never sees its end.
  if (in_write != nullptr && opt.input_kept_open) CloseHandle(in_write);
  if (reader.joinable()) reader.join();
  if (out_read != nullptr) CloseHandle(out_read);
  return r;
}
