/*
 * Runs a program in a child process with chosen input, directory, PATH and file size limit, and
 * collects its standard output and wait status. The child applies the settings between fork and
 * exec, while the parent feeds the input, reads output until it closes, then reaps. One deadline
 * covers both the reading and the reaping.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace fs = std::filesystem;

run_result run_program(const run_options& opt) {
  int in_pipe[2], out_pipe[2];
  run_result r;
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return r;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return r;
  }

  // With a wrapper, its first word is what execvp starts, and the program's path becomes an
  // argument. Pointers are taken only once args is complete, since growing it could move the
  // strings.
  std::vector<std::string> args = opt.wrapper;
  args.push_back(opt.program.string());
  args.insert(args.end(), opt.arguments.begin(), opt.arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (opt.stdin_file.empty()) {
      dup2(in_pipe[0], 0);
    } else {
      // Opened before the chdir, so a relative name counts from the caller's directory, not
      // opt.cwd.
      int fd = open(opt.stdin_file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) _exit(127);
      dup2(fd, 0);
    }
    if (!opt.stdout_file.empty()) {
      int fd = open(opt.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd >= 0) dup2(fd, 1);
    } else {
      dup2(out_pipe[1], 1);
    }
    if (chdir(opt.cwd.c_str()) != 0) _exit(127);
    if (opt.file_size_limit >= 0) {
      const rlimit lim{static_cast<rlim_t>(opt.file_size_limit),
                       static_cast<rlim_t>(opt.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    }
    // SIGXFSZ as a shell gives it, whatever the test runner's is: the
    // program must keep a write past the limit from ending it by itself.
    signal(SIGXFSZ, SIG_DFL);
    if (opt.unset_path) {
      unsetenv("PATH");
    } else {
      setenv("PATH", opt.path_env.c_str(), 1);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  // Set after the fork, because an ignored signal stays ignored across exec and the program would
  // inherit it. A program that ends without reading its input then makes the write fail instead of
  // killing the test.
  signal(SIGPIPE, SIG_IGN);
  if (!opt.input.empty()) {
    ssize_t n = write(in_pipe[1], opt.input.data(), opt.input.size());
    (void)n;
  }
  close(in_pipe[1]);

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(opt.timeout_ms);
  char buf[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{out_pipe[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = read(out_pipe[0], buf, sizeof buf);
    // With stdout_file set, the pipe's last write end closes at exec, so end of file comes at once
    // and the loop below does the waiting.
    if (n <= 0) break;
    r.out.append(buf, static_cast<size_t>(n));
  }
  close(out_pipe[0]);

  // Standard output has closed: the program is gone or about to be.
  for (;;) {
    if (waitpid(pid, &r.status, WNOHANG) == pid) {
      r.exited = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      // exited is not set here, so ended_normally is false for a killed program whatever status
      // holds.
      kill(pid, SIGKILL);
      waitpid(pid, &r.status, 0);
      break;
    }
    usleep(2000);
  }
  return r;
}

bool ended_normally(const run_result& r, int status) {
  return r.exited && WIFEXITED(r.status) && WEXITSTATUS(r.status) == status;
}
