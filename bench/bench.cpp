// Measures the program against plain baselines in the same run:
//  - the time to write a year's twelve month files, beside a minimal writer
//    of the same bytes (plain, and syncing each file and renaming it into
//    place as the program does) and beside copying the same twelve files
//    with cp, and the peak memory of a run;
//  - the time tepa-pdf takes for the year's twelve PDFs, beside the
//    program's own run and beside what a user would run instead: enscript
//    (Times-Roman 14, the same margins, A4, no header) piped into ps2pdf,
//    one month file at a time;
//  - the system calls of a run from a shallow and from a deep folder;
//  - the write calls per month file (traced with strace);
//  - the bytes sent to the terminal for a normal run, beside drawing each of
//    its screens once in full.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ohne/globals.h"
#include "ohne/ohne.h"
#include "screen/console.h"
#include "text/cp437.h"
#include "text/renderer.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

namespace {

struct run_stats {
  double ms = 0;        // wall time
  long max_rss_kb = 0;  // peak resident memory, when asked for
};

// The peak resident memory of the traced child `pid`, stopped at its exec,
// in KiB: its VmHWM just before it exits. That counts the program's own
// pages only; wait4's ru_maxrss would count the pages of this process that
// the child held between fork and exec as well.
long peak_at_exit(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = -1;
  while (waitpid(pid, &status, __WALL) == pid && WIFSTOPPED(status)) {
    int pass = WSTOPSIG(status);
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/status");
      std::string line;
      while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
      pass = 0;
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
  }
  return peak;
}

// Runs argv in dir with the given standard input, output discarded; returns
// its wall time and, with `peak`, its peak memory (the run is then traced,
// and its time means nothing).
run_stats run_timed(const std::vector<std::string>& argv, const fs::path& dir,
                    const std::string& input, bool peak = false) {
  int in[2];
  if (pipe(in) != 0) std::exit(1);
  // The keys wait in the pipe before the program starts, as typed-ahead keys
  // or a file would: the time is the program's, not how soon this process
  // gets to write them once the program waits for them.
  if (!input.empty() && write(in[1], input.data(), input.size()) < 0) std::perror("write");
  const auto start = clock_type::now();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    dup2(in[0], 0);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    close(in[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (peak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(in[1]);
  const long peak_kb = peak ? peak_at_exit(pid) : 0;
  int status = 0;
  waitpid(pid, &status, 0);
  const auto stop = clock_type::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || peak_kb < 0) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  return {std::chrono::duration<double, std::milli>(stop - start).count(), peak_kb};
}

// Runs `first` with its standard output piped into `second`, both in dir,
// standard input empty and every other output discarded, the way a shell
// runs `first | second`; returns the wall time from the first fork until
// both have ended. Ends the benchmark when either fails.
double run_piped(const std::vector<std::string>& first, const std::vector<std::string>& second,
                 const fs::path& dir) {
  int link[2];
  if (pipe(link) != 0) std::exit(1);
  const auto start = clock_type::now();
  const auto spawn = [&](const std::vector<std::string>& argv, int in, int out) {
    const pid_t pid = fork();
    if (pid == 0) {
      const int devnull = open("/dev/null", O_RDWR);
      dup2(in < 0 ? devnull : in, 0);
      dup2(out < 0 ? devnull : out, 1);
      dup2(devnull, 2);
      close(link[0]);
      close(link[1]);
      if (chdir(dir.c_str()) != 0) _exit(127);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    return pid;
  };
  const pid_t writer = spawn(first, -1, link[1]);
  const pid_t reader = spawn(second, link[0], -1);
  close(link[0]);
  close(link[1]);
  int writer_status = 0, reader_status = 0;
  waitpid(writer, &writer_status, 0);
  waitpid(reader, &reader_status, 0);
  const auto stop = clock_type::now();
  for (const int status : {writer_status, reader_status}) {
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "%s | %s failed\n", first[0].c_str(), second[0].c_str());
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::milli>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::string> month_files(const fs::path& dir) {
  std::vector<std::string> names;
  for (int m = 1; m <= 12; m++) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d_24.txt", m);
    names.push_back((dir / name).string());
  }
  return names;
}

std::string slurp(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder `depth` components below "/" (work itself is two) holding a
// copy of the program.
fs::path program_dir(const fs::path& work, const std::string& name, int depth) {
  fs::path dir = work / name;
  for (int d = 3; d < depth; d++) dir /= "sub";
  fs::create_directories(dir);
  fs::copy_file(OHNE_PROGRAM, dir / "tepa.exe", fs::copy_options::overwrite_existing);
  return dir;
}

// A copy of the minimal writer in `dir`, where it writes: like the program,
// it then starts from a file on the same file system, freshly copied, and
// its folder holds as many entries as the program's (its own file and the
// twelve month files). Both matter here: a file system in memory maps a
// program's pages in one by one, and the cost of adding and removing a
// name changes with the size of the folder.
std::string writer_in(const fs::path& dir) {
  const fs::path copy = dir / "writer";
  fs::copy_file(OHNE_MINIMAL_WRITER, copy, fs::copy_options::overwrite_existing);
  return copy.string();
}

// The program, the minimal writer (plain, and writing beside and renaming)
// and cp in turn, `rounds` times; then the writers' files are checked byte
// for byte against the program's.
void time_year(const fs::path& work, int dashes, int rounds) {
  const fs::path prog_dir = program_dir(work, "prog" + std::to_string(dashes), 3);
  const fs::path mini_dir = work / ("mini" + std::to_string(dashes));
  const fs::path beside_dir = work / ("beside" + std::to_string(dashes));
  const fs::path copy_dir = work / ("copy" + std::to_string(dashes));
  fs::create_directories(mini_dir);
  fs::create_directories(beside_dir);
  fs::create_directories(copy_dir);
  const std::string input = std::to_string(dashes) + "\r2024\r\x1b";

  std::vector<double> prog, mini, beside, copy;
  long prog_rss = 0, mini_rss = 0;
  std::vector<std::string> cp = {"cp"};
  for (const auto& f : month_files(prog_dir)) cp.push_back(f);
  cp.push_back(copy_dir.string());
  const std::vector<std::string> writer = {writer_in(mini_dir), std::to_string(dashes), "2024",
                                           mini_dir.string()};
  const std::vector<std::string> beside_writer = {writer_in(beside_dir), std::to_string(dashes),
                                                  "2024", beside_dir.string(), "beside"};
  for (int r = 0; r < rounds; r++) {
    prog.push_back(run_timed({(prog_dir / "tepa.exe").string()}, prog_dir, input).ms);
    mini.push_back(run_timed(writer, mini_dir, "").ms);
    beside.push_back(run_timed(beside_writer, beside_dir, "").ms);
    copy.push_back(run_timed(cp, work, "").ms);
  }
  prog_rss = run_timed({(prog_dir / "tepa.exe").string()}, prog_dir, input, true).max_rss_kb;
  mini_rss = run_timed(writer, mini_dir, "", true).max_rss_kb;
  std::uintmax_t bytes = 0, largest = 0;
  bool same = true;
  const auto mini_files = month_files(mini_dir);
  const auto beside_files = month_files(beside_dir);
  const auto prog_files = month_files(prog_dir);
  for (std::size_t k = 0; k < prog_files.size(); k++) {
    bytes += fs::file_size(prog_files[k]);
    largest = std::max(largest, fs::file_size(prog_files[k]));
    const std::string text = slurp(prog_files[k]);
    same = same && text == slurp(mini_files[k]) && text == slurp(beside_files[k]);
  }
  if (!same) {
    std::fprintf(stderr, "N=%d: the minimal writers' files differ from the program's\n", dashes);
    std::exit(1);
  }
  const double p = median(prog), w = median(mini), b = median(beside), c = median(copy);
  const auto mb = [](double n) { return n / (1024 * 1024); };
  std::printf(
      "| %5d | %8.2f | %8.2f | %8.2f | %8.2f | %4.2f | %4.2f (<= %.2f) | %4.2f | %5.2f | %5.2f "
      "| %5.2f (<= %.2f) | %5.2f |\n",
      dashes, p, w, b, c, p / w, p / b, dashes == 90 ? 1.3 : 1.05, p / c,
      mb(static_cast<double>(bytes)), mb(static_cast<double>(largest)),
      mb(static_cast<double>(prog_rss) * 1024.0), mb(static_cast<double>(largest)) + 1.0,
      mb(static_cast<double>(mini_rss) * 1024.0));
}

// The peer of tepa-pdf for one month file: enscript sets it in Times-Roman
// 14 on A4 with tepa-pdf's margins (2.5 cm left and right, 2 cm top and
// bottom, in points) and no header, and ps2pdf turns its PostScript into
// `pdf`. A user runs it once per file. Returns its wall time.
double peer_pdf(const std::string& text_file, const fs::path& pdf, const fs::path& dir) {
  return run_piped({"enscript", "--quiet", "--no-header", "--font=Times-Roman14", "--media=A4",
                    "--margins=71:71:57:57", "--output=-", text_file},
                   {"ps2pdf", "-", pdf.string()}, dir);
}

// The twelve PDFs of a year by tepa-pdf beside the program's own run that
// writes the twelve month files, in the same folder, and beside the peer
// making the twelve PDFs of the same files one at a time in a folder of its
// own, interleaved, `rounds` times each.
void time_pdf(const fs::path& work, int dashes, int rounds) {
  const fs::path dir = program_dir(work, "pdf" + std::to_string(dashes), 3);
  const fs::path peer_dir = work / ("peer" + std::to_string(dashes));
  fs::create_directories(peer_dir);
  const std::string input = std::to_string(dashes) + "\r2024\r\x1b";
  run_timed({(dir / "tepa.exe").string()}, dir, input);
  const auto texts = month_files(dir);
  std::vector<double> prog, pdf, peer;
  long pdf_rss = 0;
  for (int r = 0; r < rounds; r++) {
    prog.push_back(run_timed({(dir / "tepa.exe").string()}, dir, input).ms);
    pdf.push_back(run_timed({OHNE_PDF_PROGRAM}, dir, "").ms);
    double peer_ms = 0;
    for (const auto& f : texts) {
      peer_ms += peer_pdf(f, peer_dir / fs::path(f).filename().replace_extension(".pdf"), peer_dir);
    }
    peer.push_back(peer_ms);
  }
  pdf_rss = run_timed({OHNE_PDF_PROGRAM}, dir, "", true).max_rss_kb;
  std::uintmax_t bytes = 0, peer_bytes = 0;
  for (const auto& f : texts) {
    fs::path name = fs::path(f).filename().replace_extension(".pdf");
    bytes += fs::file_size(dir / name);
    peer_bytes += fs::file_size(peer_dir / name);
  }
  const double p = median(prog), d = median(pdf), e = median(peer);
  const auto mb = [](double n) { return n / (1024 * 1024); };
  std::printf(
      "| %5d | %8.2f | %8.2f | %9.2f | %4.2f (<= 2) | %5.3f (<= 0.05) | %6.2f | %6.2f | %6.2f "
      "|\n",
      dashes, p, d, e, d / p, d / e, mb(static_cast<double>(bytes)),
      mb(static_cast<double>(peer_bytes)), mb(static_cast<double>(pdf_rss) * 1024.0));
}

// Every system call of one run, counted by strace -c; the program runs from
// its own folder at the given depth.
long count_calls(const std::vector<std::string>& argv, const fs::path& dir,
                 const std::string& input, const fs::path& log) {
  std::vector<std::string> traced = {"strace", "-f", "-c", "-o", log.string()};
  traced.insert(traced.end(), argv.begin(), argv.end());
  run_timed(traced, dir, input);
  std::ifstream in(log);
  std::string line;
  long calls = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w{std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>()};
    // "100.00  seconds  usecs/call  calls  [errors]  total"
    if (w.size() >= 5 && w.back() == "total") calls = std::stol(w[3]);
  }
  return calls;
}

// Counts the system calls of a run from a folder at depth 3 and at depth 9:
// the count itself is no target (each month file's name is looked up in its
// folder afresh, about seven calls a file), but it must not grow with the
// folder's depth by more than a few calls a level.
void count_system_calls(const fs::path& work) {
  const fs::path log = work / "calls.log";
  const fs::path mini_dir = work / "mini-calls";
  fs::create_directories(mini_dir);
  const long mini =
      count_calls({OHNE_MINIMAL_WRITER, "90", "2024", mini_dir.string()}, work, "", log);
  long at[2] = {};
  const int depths[2] = {3, 9};
  for (int k = 0; k < 2; k++) {
    const fs::path dir = program_dir(work, "calls" + std::to_string(depths[k]), depths[k]);
    at[k] = count_calls({(dir / "tepa.exe").string()}, dir, "90\r2024\r\x1b", log);
  }
  std::printf(
      "system calls per run (N=90): program %ld at depth 3, %ld at depth 9"
      " (%.1f per level, target <= 4); minimal writer %ld\n",
      at[0], at[1], static_cast<double>(at[1] - at[0]) / 6, mini);
}

// Counts, with strace, the write calls that go to each month file: into the
// temporary file that is then renamed over it.
void count_writes(const fs::path& work) {
  const fs::path dir = work / "trace";
  fs::create_directories(dir);
  fs::copy_file(OHNE_PROGRAM, dir / "tepa.exe", fs::copy_options::overwrite_existing);
  const fs::path log = work / "trace.log";
  run_timed({"strace", "-qq", "-e", "trace=openat,write,close,rename", "-o", log.string(),
             (dir / "tepa.exe").string()},
            dir, "90\r2024\r\x1b");
  std::ifstream in(log);
  const std::regex open_re(R"re(openat\(.*"([^"]*/\.neu-[0-9]+-[0-9]+)".*= (\d+)$)re");
  const std::regex write_re(R"(^write\((\d+),)");
  const std::regex close_re(R"(^close\((\d+)\))");
  const std::regex rename_re(R"re(^rename\("([^"]*)", "([^"]*_24\.txt)"\) = 0)re");
  std::map<int, std::string> open_files;  // descriptor to temporary file
  std::map<std::string, int> temp_writes;
  std::map<std::string, int> writes;  // by month file
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, open_re)) {
      open_files[std::stoi(m[2])] = m[1];
      temp_writes[m[1]] = 0;
    } else if (std::regex_search(line, m, write_re)) {
      auto it = open_files.find(std::stoi(m[1]));
      if (it != open_files.end()) temp_writes[it->second]++;
    } else if (std::regex_search(line, m, close_re)) {
      open_files.erase(std::stoi(m[1]));
    } else if (std::regex_search(line, m, rename_re)) {
      writes[m[2]] = temp_writes[m[1]];
    }
  }
  int lo = 1 << 30, hi = 0;
  for (const auto& [name, n] : writes) {
    lo = std::min(lo, n);
    hi = std::max(hi, n);
  }
  std::printf("write calls per month file: min %d, max %d over %zu files (target 1)\n",
              writes.empty() ? 0 : lo, hi, writes.size());
}

// The normal run on a pseudo-terminal: every byte the program sends to it.
std::size_t terminal_bytes(const fs::path& work) {
  const fs::path dir = work / "pty";
  fs::create_directories(dir);
  fs::copy_file(OHNE_PROGRAM, dir / "tepa.exe", fs::copy_options::overwrite_existing);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    unsetenv("NO_COLOR");
    execl((dir / "tepa.exe").c_str(), "tepa.exe", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::size_t total = 0;
  const char* keys[] = {"9", "0", "\r", "2", "0", "2", "4", "\r", "\x1b"};
  std::size_t next_key = 0;
  char buf[65536];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    int ready = poll(&p, 1, 200);
    if (ready > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
      continue;
    }
    // Quiet: the program waits for the next key.
    if (next_key < std::size(keys)) {
      if (write(master, keys[next_key], 1) < 0) break;
      next_key++;
    } else if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      break;
    }
  }
  if (pid > 0) waitpid(pid, nullptr, 0);
  close(master);
  return total;
}

// An estimate of the fewest bytes that bring an 80 x 25 terminal from
// showing `was` (null: nothing known) to showing `now`: the glyphs of the
// cells that differ; for each run of them the shortest way there (a cursor
// address, a cursor-forward, or the unchanged cells between written again
// when they need no colour change); one SGR per colour change naming only
// what changes; and the cursor placed at the end. Cursor hiding and line
// wrap are left out. The terminal's cursor and colour carry over from the
// screen before.
struct terminal_at {
  int attr = -1;  // -1: unknown
  int row = -1;   // 0-based; -1 unknown
  int col = -1;
};

// How many bytes a full draw of the model takes.
std::size_t full_draw_size(const screen_image& m, const render_options& opt) {
  render_pen pen;
  return render_frame(nullptr, m, opt, 0, pen).size();
}

std::size_t fewest_bytes(const console_model* was, const console_model& now, terminal_at& at) {
  auto num = [](int n) { return std::to_string(n).size(); };
  auto sgr_size = [&](int from, int to) -> std::size_t {
    if (from < 0) return 11 + ((to & 0x80) ? 2 : 0);  // ESC [ 0 ; 3x ; 4x m
    std::size_t params = 0;
    if ((from & 0x0F) != (to & 0x0F)) ++params;
    if ((from & 0x70) != (to & 0x70)) ++params;
    if ((from & 0x80) != (to & 0x80)) ++params;
    return params == 0 ? 0 : 3 + params * 2 + (params - 1);
  };
  std::size_t total = 0;
  int& attr = at.attr;
  int& row = at.row;
  int& col = at.col;
  for (int r = 0; r < screen_rows; ++r) {
    for (int c = 0; c < screen_cols; ++c) {
      const cell& n = now.cells[r][c];
      if (was && was->cells[r][c].ch == n.ch && was->cells[r][c].attr == n.attr) continue;
      if (row != r || col != c) {
        std::size_t jump = 3 + num(r + 1) + (c > 0 ? 1 + num(c + 1) : 0);
        if (row == r && col < c) {
          jump = std::min(jump, c - col == 1 ? std::size_t{3} : 3 + num(c - col));
          std::size_t gap = 0;
          bool same = true;
          for (int g = col; g < c; ++g) {
            same = same && now.cells[r][g].attr == attr;
            gap += cp437_glyph(now.cells[r][g].ch).size();
          }
          if (same) jump = std::min(jump, gap);
        }
        total += jump;
      }
      total += sgr_size(attr, n.attr);
      attr = n.attr;
      total += cp437_glyph(n.ch).size();
      row = r;
      col = c + 1;
    }
  }
  if (row != now.cur_y - 1 || col != now.cur_x - 1)
    total += 3 + num(now.cur_y) + (now.cur_x > 1 ? 1 + num(now.cur_x) : 0);
  row = now.cur_y - 1;
  col = now.cur_x - 1;
  return total;
}

// The same run in this process: at each key wait and at the end, the
// full-draw size of each screen the first time the program waits on it, and
// the estimate of the fewest bytes from the screen of the wait before.
const char script[] = "90\r2024\r\x1b";
std::size_t script_pos = 0;
std::size_t full_draws = 0;
std::size_t fewest = 0;
render_options draw_opt;
std::optional<console_model> last_wait;
terminal_at estimate_at;

void count_wait() {
  fewest += fewest_bytes(last_wait ? &*last_wait : nullptr, con, estimate_at);
  last_wait = con;
}

int scripted_key() {
  // Waits 0, 3 and 8 are the first on the introduction, the year screen and
  // the file list.
  if (script_pos == 0 || script_pos == 3 || script_pos == 8)
    full_draws += full_draw_size(con, draw_opt);
  count_wait();
  if (script_pos >= sizeof script - 1) return -1;
  return static_cast<unsigned char>(script[script_pos++]);
}

std::size_t full_draw_bytes(const fs::path& work) {
  const fs::path dir = work / "mdl";  // as long a name as the run on the pseudo-terminal's
  fs::create_directories(dir);
  fs::copy_file(OHNE_PROGRAM, dir / "tepa.exe", fs::copy_options::overwrite_existing);
  const fs::path old = fs::current_path();
  fs::current_path(dir);
  draw_opt.rows = 25;
  draw_opt.cols = 80;
  reset_globals();
  console_reset();
  con_hooks.read_key = scripted_key;
  con_hooks.plain_out = nullptr;
  program_main(host_dos());
  full_draws += full_draw_size(con, draw_opt);
  count_wait();
  fs::current_path(old);
  return full_draws;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  // On a memory file system where there is one, so that the disk's own
  // speed (each file is synced) does not drown the program's.
  std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  if (const char* dir = std::getenv("OHNE_BENCH_DIR")) base = dir;
  std::string tmpl = base + "/ohne-bench-XXXXXX";
  if (mkdtemp(tmpl.data()) == nullptr) return 1;
  const fs::path work = tmpl;

  std::printf("A year's twelve month files (2024), median of %d interleaved runs each, in ms:\n",
              rounds);
  std::printf(
      "| N | program ms | minimal writer ms | writer beside ms | cp ms | program / writer"
      " | program / writer beside | program / cp | all files MB | largest file MB"
      " | program peak memory MB | writer peak memory MB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  time_year(work, 90, rounds);
  time_year(work, 32767, rounds);
  std::printf(
      "The year's twelve PDFs by tepa-pdf, beside the program writing the twelve month files"
      " and beside the peer a user would run instead (enscript piped into ps2pdf, one file"
      " at a time), median of %d interleaved runs each, in ms:\n",
      rounds);
  std::printf(
      "| N | program ms | tepa-pdf ms | peer ms | tepa-pdf / program | tepa-pdf / peer"
      " | all PDFs MB | peer's PDFs MB | tepa-pdf peak memory MB |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  time_pdf(work, 90, rounds);
  time_pdf(work, 32767, rounds);
  count_system_calls(work);
  count_writes(work);
  const std::size_t sent = terminal_bytes(work);
  const std::size_t full = full_draw_bytes(work);
  std::printf(
      "terminal bytes for the normal run (90, 2024): %zu, each screen drawn once in full: %zu"
      " (target <= full), fewest estimated: %zu, sent / fewest %.2f (target <= 1.10)\n",
      sent, full, fewest, fewest ? static_cast<double>(sent) / static_cast<double>(fewest) : 0.0);
  fs::remove_all(work);
  return 0;
}
