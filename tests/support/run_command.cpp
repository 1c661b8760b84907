#include "support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

command_result run_command(const std::vector<std::string>& argv, const command_options& options) {
  command_result result;
  if (argv.empty()) return result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return result;
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return result;
  }
  // Everything the child needs is made before the fork: between fork and
  // exec it makes system calls only.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const std::string cwd = options.cwd.string();

  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    if (options.file_size_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
      signal(SIGXFSZ, SIG_IGN);
    }
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(in_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (pid < 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return result;
  }

  // Both streams read as they come, so that neither pipe fills and stops
  // the command, until both are closed, the command has ended or the time
  // runs out. Once it has ended, what it wrote is read from the pipes and
  // no more: a process it left behind (wine's desktop, say) may hold them
  // open for ever.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  const int ended = static_cast<int>(
      syscall(SYS_pidfd_open, pid, 0));  // readable once the command has ended; -1: not known
  pollfd streams[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {ended, POLLIN, 0}};
  std::string* into[2] = {&result.out, &result.err};
  int open_streams = 2;
  bool timed_out = false;
  char buffer[65536];
  const auto read_from = [&](int k) {
    const ssize_t n = read(streams[k].fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return n;
    if (n > 0) {
      into[k]->append(buffer, static_cast<std::size_t>(n));
      return n;
    }
    close(streams[k].fd);
    streams[k].fd = -1;  // poll skips it from now on
    open_streams--;
    return n;
  };
  while (open_streams > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    const int ready = poll(streams, 3, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    if (streams[2].revents != 0) {
      for (int k = 0; k < 2; k++) {
        if (streams[k].fd < 0) continue;
        fcntl(streams[k].fd, F_SETFL, O_NONBLOCK);
        while (streams[k].fd >= 0 && read_from(k) > 0) {
        }
      }
      break;
    }
    for (int k = 0; k < 2; k++)
      if (streams[k].fd >= 0 && streams[k].revents != 0) read_from(k);
  }
  if (ended >= 0) close(ended);
  for (int k = 0; k < 2; k++)
    if (streams[k].fd >= 0) close(streams[k].fd);
  // The command may still run with its streams closed: it gets the rest of
  // the time, then it is killed.
  int wait_status = 0;
  bool reaped = false;
  for (;;) {
    if (timed_out) kill(pid, SIGKILL);
    const pid_t r = waitpid(pid, &wait_status, timed_out ? 0 : WNOHANG);
    reaped = r == pid;
    if (reaped || (r < 0 && errno != EINTR)) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      timed_out = true;
    } else {
      usleep(1000);
    }
  }
  result.exited = reaped && !timed_out && WIFEXITED(wait_status);
  result.status = result.exited ? WEXITSTATUS(wait_status) : -1;
  return result;
}
