// The way a file is replaced, against a host of its own in memory that fails
// any step on request: whatever fails, the old file is as it was and no
// temporary file stays; what succeeds stands whole under the old name.
#include "host/replace.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Files by path, links leading to absolute paths; every step can be made to
// fail by naming it in `fail`, and then reports the cause `causes` gives it
// (other where none is given). It counts the handles it has open and
// traces the calls that change a folder's entries.
class fake_host final : public replace_host {
 public:
  struct node {
    file_kind kind = file_kind::regular;
    std::string text;
    std::uint32_t bits = 0644;
    std::int64_t owner = 1000;
    std::int64_t group = 1000;
    std::string link_to;   // a link's target
    bool trusted = true;   // a link of the user's or root's
    bool writable = true;  // the user may write it
  };
  std::map<std::string, node> files;
  std::set<std::string> fail;
  std::size_t chunk = 1 << 20;  // the most one write takes
  std::set<long> alive;
  std::map<std::string, std::string> spelt;  // a name as the file system spells it
  std::vector<std::string> owner_calls;      // "owner:group" as asked
  int syncs = 0;
  int plant = 0;  // the next names tried are taken by planted links first
  std::map<std::string, replace_failure> causes;  // by step, for a step in `fail`
  bool writes_take_nothing = false;               // write_some returns 0
  int writes = 0;
  int asides = 0;                    // rename_new calls that would set an old file aside
  std::vector<std::string> trace;    // "rename <to>", "sync <folder>", "remove <path>"
  std::set<std::string> unsyncable;  // folders whose sync fails

  std::size_t open_handles() const { return handles.size(); }

  void put(const std::string& path, const std::string& text) { files[path].text = text; }
  void link(const std::string& path, const std::string& to, bool trusted = true) {
    node& n = files[path];
    n.kind = file_kind::link;
    n.link_to = to;
    n.trusted = trusted;
  }
  // The names that a replacement may leave for a moment, never for good.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& [path, n] : files) {
      const std::string name = path.substr(path.rfind('/') + 1);
      if (name.rfind(".neu-", 0) == 0 || name.rfind(".alt-", 0) == 0) found.push_back(path);
    }
    return found;
  }

  file_facts look(const std::string& path) override {
    file_facts f;
    if (spelt.count(path)) {
      f = look(spelt.at(path));
      f.target = spelt.at(path);
      return f;
    }
    const auto it = files.find(path);
    if (failed("look")) return f;
    if (it == files.end()) {
      f.kind = file_kind::missing;
      return f;
    }
    const node* n = &it->second;
    f.kind = n->kind;
    if (n->kind == file_kind::link) {
      f.link_trusted = n->trusted;
      f.target = n->link_to;
      const auto to = files.find(n->link_to);
      f.target_kind = to == files.end() ? file_kind::missing : to->second.kind;
      if (to == files.end()) return f;
      n = &to->second;
    }
    f.bits = n->bits;
    f.owner = n->owner;
    f.group = n->group;
    f.writable = n->writable;
    return f;
  }
  const char* separators() override { return "/"; }
  int create_exclusive(const std::string& path, bool& exists) override {
    if (plant > 0) {
      plant--;
      link(path, "/elsewhere/opfer", false);
    }
    exists = files.count(path) != 0;
    if (exists || failed("create")) return -1;
    files[path] = node{};
    files[path].owner = 1000;
    files[path].group = 1000;
    handles[++last] = path;
    return last;
  }
  long long write_some(int handle, const char* data, std::size_t n) override {
    // A policy that wrote on after a write took nothing would never end.
    if (++writes > 1000) throw std::runtime_error("written on after a write that took nothing");
    if (writes_take_nothing) return 0;
    std::string& text = files[handles.at(handle)].text;
    if (!text.empty() && failed("write")) return -1;
    const std::size_t took = std::min(n, chunk);
    text.append(data, took);
    return static_cast<long long>(took);
  }
  bool sync(int) override {
    syncs++;
    return !failed("sync");
  }
  bool set_bits(int handle, const file_facts& facts, bool old) override {
    if (failed("bits")) return false;
    if (old) files[handles.at(handle)].bits = facts.bits;
    return true;
  }
  bool set_owner(int handle, std::int64_t owner, std::int64_t group) override {
    owner_calls.push_back(std::to_string(owner) + ":" + std::to_string(group));
    if (fail.count(owner < 0 ? "chgrp" : "chown")) return false;
    node& n = files[handles.at(handle)];
    if (owner >= 0) n.owner = owner;
    n.group = group;
    return true;
  }
  bool make_permanent(int) override { return !failed("permanent"); }
  bool close(int handle) override {
    handles.erase(handle);
    return !failed("close");
  }
  moved rename_over(const std::string& from, const std::string& to) override {
    if (failed("rename")) return moved::failed;
    if (fail.count("refuse") && files.count(to)) return moved::refused;
    if (failed("refuse new")) return moved::refused;
    files[to] = files.at(from);
    files.erase(from);
    trace.push_back("rename " + to);
    return moved::done;
  }
  bool rename_new(const std::string& from, const std::string& to) override {
    const bool aside = to.find("/.alt-") != std::string::npos;
    asides += aside;
    const bool move_in = from.find("/.neu-") != std::string::npos;
    if ((aside && failed("aside")) || (move_in && failed("move in")) || files.count(to) ||
        !files.count(from))
      return false;
    files[to] = files.at(from);
    files.erase(from);
    trace.push_back("rename " + to);
    return true;
  }
  bool remove(const std::string& path) override {
    trace.push_back("remove " + path);
    return files.erase(path) == 1;
  }
  std::vector<std::string> names_in(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, n] : files) {
      if (path.rfind(folder, 0) == 0 && path.find('/', folder.size()) == std::string::npos)
        names.push_back(path.substr(folder.size()));
    }
    return names;
  }
  long process_id() override { return 4242; }
  bool process_alive(long pid) override { return alive.count(pid) != 0; }
  long largest_process_id() override { return 4194304; }
  bool sync_folder(const std::string& folder) override {
    trace.push_back("sync " + folder);
    return !unsyncable.count(folder);
  }
  replace_failure last_failure() override { return last_cause; }

 private:
  // Whether `step` is to fail; if so, its cause is what last_failure gives.
  bool failed(const std::string& step) {
    if (!fail.count(step)) return false;
    last_cause = causes.count(step) ? causes.at(step) : replace_failure::other;
    return true;
  }

  replace_failure last_cause = replace_failure::none;
  std::map<int, std::string> handles;
  int last = 2;
};

const std::string old_text = "alter Kalender mit Notizen";
const std::string new_text(5000, '-');

// Each step failing in turn, for an old file and for a link's target: the
// old text stands, no temporary file is left, no handle stays open, and the
// answer says so with the cause the failing step met. A refused chown alone
// is no failure: the group is given instead.
TEST(Replace, AFailingStepLeavesTheOldFileAndNoTemporaryOne) {
  struct row {
    std::set<std::string> fail;
    bool replaced;
  };
  const row rows[] = {
      {{}, true},
      {{"look"}, false},
      {{"create"}, false},
      {{"write"}, false},
      {{"sync"}, false},
      {{"bits"}, false},
      {{"permanent"}, false},
      {{"close"}, false},
      {{"rename"}, false},
      {{"chown"}, true},
      {{"chown", "chgrp"}, true},
      {{"refuse"}, true},
      {{"refuse", "aside"}, false},
      {{"refuse", "move in"}, false},
  };
  for (const bool through_link : {false, true}) {
    for (const row& r : rows) {
      std::string steps;
      for (const std::string& s : r.fail) steps += s + " ";
      SCOPED_TRACE((through_link ? "link, " : "file, ") + steps);
      fake_host h;
      h.chunk = 1000;  // the text takes several writes
      h.put("/archiv/maerz.txt", old_text);
      const std::string path = through_link ? "/cal/03_24.txt" : "/archiv/maerz.txt";
      if (through_link) h.link(path, "/archiv/maerz.txt");
      h.fail = r.fail;
      for (const std::string& step : r.fail) h.causes[step] = replace_failure::no_space;

      replace_outcome outcome;
      EXPECT_EQ(replace_whole(h, path, new_text, &outcome), r.replaced);
      EXPECT_EQ(h.files.at("/archiv/maerz.txt").text, r.replaced ? new_text : old_text);
      EXPECT_EQ(h.temporaries(), std::vector<std::string>{});
      EXPECT_EQ(h.open_handles(), 0u);
      EXPECT_EQ(outcome.failure, r.replaced ? replace_failure::none : replace_failure::no_space);
      // Where nothing could be told of the path, no older file is claimed.
      EXPECT_EQ(outcome.older, r.fail.count("look") == 0);
      if (through_link) {
        EXPECT_EQ(h.files.at(path).kind, file_kind::link);
      }
    }
  }
}

// The new file is synced before it takes the old one's place, gets the old
// file's bits, owner and group, and the group alone where the owner cannot
// be given.
TEST(Replace, TheNewTextIsSyncedAndTakesTheOldMetadata) {
  fake_host h;
  h.put("/cal/01_24.txt", old_text);
  h.files["/cal/01_24.txt"].bits = 0640;
  h.files["/cal/01_24.txt"].owner = 1001;
  h.files["/cal/01_24.txt"].group = 50;
  h.fail = {"chown"};
  ASSERT_TRUE(replace_whole(h, "/cal/01_24.txt", new_text));
  EXPECT_EQ(h.syncs, 1);
  const fake_host::node& n = h.files.at("/cal/01_24.txt");
  EXPECT_EQ(n.bits, 0640u);
  EXPECT_EQ(n.group, 50);
  EXPECT_EQ(h.owner_calls, (std::vector<std::string>{"1001:50", "-1:50"}));

  fake_host fresh;
  ASSERT_TRUE(replace_whole(fresh, "/cal/02_24.txt", "neu"));
  EXPECT_EQ(fresh.files.at("/cal/02_24.txt").text, "neu");
  EXPECT_EQ(fresh.owner_calls, std::vector<std::string>{});  // a new file is the user's
}

// What must not be written through: a link someone else planted, a link to
// something other than a regular file or to nothing, a file the user may not
// write, anything but a file. Nothing changes, nothing is made.
TEST(Replace, WhatMayNotBeWrittenIsRefusedUntouched) {
  fake_host h;
  h.put("/home/ann/notizen", old_text);
  h.link("/tmp/cal/01_24.txt", "/home/ann/notizen", false);
  h.files["/srv/geraet"].kind = file_kind::other;
  h.link("/tmp/cal/02_24.txt", "/srv/geraet");
  h.link("/tmp/cal/03_24.txt", "/tmp/cal/fehlt");
  h.put("/tmp/cal/04_24.txt", old_text);
  h.files["/tmp/cal/04_24.txt"].writable = false;
  h.files["/tmp/cal/05_24.txt"].kind = file_kind::other;
  const auto before = h.files.size();
  for (const char* name : {"01_24.txt", "02_24.txt", "03_24.txt", "04_24.txt", "05_24.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(replace_whole(h, std::string("/tmp/cal/") + name, new_text));
  }
  EXPECT_EQ(h.files.size(), before);
  EXPECT_EQ(h.files.at("/home/ann/notizen").text, old_text);
  EXPECT_EQ(h.files.at("/tmp/cal/04_24.txt").text, old_text);
}

// The temporary file lies beside the file that gets the text (for a link,
// beside its target), under a short name of the process and a counter; a
// name already taken, by a planted link say, is passed over and left alone.
TEST(Replace, TheTemporaryFileIsNewShortAndBesideTheTarget) {
  fake_host h;
  const std::string long_name(240, 'x');
  h.put("/archiv/" + long_name, old_text);
  h.link("/cal/03_24.txt", "/archiv/" + long_name);
  h.put("/elsewhere/opfer", old_text);
  h.plant = 5;

  replacement r;
  ASSERT_TRUE(replace_begin(h, "/cal/03_24.txt", r));
  EXPECT_EQ(r.temp.rfind("/archiv/.neu-4242-", 0), 0u) << r.temp;
  EXPECT_LE(r.temp.size() - std::string("/archiv/").size(), 27u);
  EXPECT_TRUE(replace_write(h, r, new_text.data(), new_text.size()));
  EXPECT_TRUE(replace_commit(h, r));
  EXPECT_EQ(h.files.at("/archiv/" + long_name).text, new_text);
  EXPECT_EQ(h.files.at("/elsewhere/opfer").text, old_text);
  int planted = 0;
  for (const auto& [path, n] : h.files) planted += n.kind == file_kind::link && !n.trusted;
  EXPECT_EQ(planted, 5);
}

// A hundred temporary names are tried: with ninety-nine of them taken the
// last one is used, with all hundred taken the file is not begun.
TEST(Replace, AHundredTemporaryNamesAreTried) {
  for (const int taken : {99, 100}) {
    SCOPED_TRACE(taken);
    fake_host h;
    h.put("/cal/x.pdf", old_text);
    h.plant = taken;
    replacement r;
    EXPECT_EQ(replace_begin(h, "/cal/x.pdf", r), taken < 100);
    EXPECT_EQ(h.files.at("/cal/x.pdf").text, old_text);
  }
}

// Where the host matches names without regard to case, the old file keeps
// the spelling it has.
TEST(Replace, AnOldFileKeepsItsOwnSpelling) {
  fake_host h;
  h.put("/cal/01_24.TXT", old_text);
  h.spelt["/cal/01_24.txt"] = "/cal/01_24.TXT";
  ASSERT_TRUE(replace_whole(h, "/cal/01_24.txt", new_text));
  EXPECT_EQ(h.files.at("/cal/01_24.TXT").text, new_text);
  EXPECT_EQ(h.files.count("/cal/01_24.txt"), 0u);
}

// Why a replacement failed, where the policy itself knows it and where the
// host's first failure tells it, and whether an older file stood there.
TEST(Replace, AFailureTellsItsCauseAndWhetherAnOlderFileStands) {
  struct row {
    const char* what;
    std::function<void(fake_host&)> arrange;
    replace_failure failure;
    bool older;
  };
  const row rows[] = {
      {"a folder at the path", [](fake_host& h) { h.files["/cal/x.pdf"].kind = file_kind::folder; },
       replace_failure::folder_in_the_way, false},
      {"a link to a folder",
       [](fake_host& h) {
         h.files["/archiv/ordner"].kind = file_kind::folder;
         h.link("/cal/x.pdf", "/archiv/ordner");
       },
       replace_failure::folder_in_the_way, false},
      {"a device or pipe at the path",
       [](fake_host& h) { h.files["/cal/x.pdf"].kind = file_kind::other; },
       replace_failure::non_file_in_the_way, false},
      {"a link to a device",
       [](fake_host& h) {
         h.files["/dev/x"].kind = file_kind::other;
         h.link("/cal/x.pdf", "/dev/x");
       },
       replace_failure::non_file_in_the_way, false},
      {"a link someone else planted",
       [](fake_host& h) {
         h.put("/archiv/x", old_text);
         h.link("/cal/x.pdf", "/archiv/x", false);
       },
       replace_failure::other, false},
      {"an old file the user may not write",
       [](fake_host& h) {
         h.put("/cal/x.pdf", old_text);
         h.files["/cal/x.pdf"].writable = false;
       },
       replace_failure::write_protected, true},
      {"no file may be made in the folder",
       [](fake_host& h) {
         h.fail = {"create"};
         h.causes["create"] = replace_failure::no_permission;
       },
       replace_failure::no_permission, false},
      {"every temporary name taken",
       [](fake_host& h) {
         h.put("/cal/x.pdf", old_text);
         h.plant = 1000;
       },
       replace_failure::other, true},
      {"a write that takes nothing",
       [](fake_host& h) {
         h.put("/cal/x.pdf", old_text);
         h.writes_take_nothing = true;
       },
       replace_failure::other, true},
      // The first failure is the cause: a full disk at the sync, not the
      // close that fails after it.
      {"a sync and then a close failing",
       [](fake_host& h) {
         h.put("/cal/x.pdf", old_text);
         h.fail = {"sync", "close"};
         h.causes["sync"] = replace_failure::no_space;
         h.causes["close"] = replace_failure::no_permission;
       },
       replace_failure::no_space, true},
      // Nothing to set aside: the refusal itself is the failure.
      {"a rename refused where no older file stands",
       [](fake_host& h) {
         h.fail = {"refuse new"};
         h.causes["refuse new"] = replace_failure::no_permission;
       },
       replace_failure::no_permission, false},
      {"a full disk at the write",
       [](fake_host& h) {
         h.put("/cal/x.pdf", old_text);
         h.chunk = 1000;
         h.fail = {"write"};
         h.causes["write"] = replace_failure::no_space;
       },
       replace_failure::no_space, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    fake_host h;
    r.arrange(h);
    const auto before = h.files;
    replace_outcome outcome;
    EXPECT_FALSE(replace_whole(h, "/cal/x.pdf", new_text, &outcome));
    EXPECT_EQ(outcome.failure, r.failure);
    EXPECT_EQ(outcome.older, r.older);
    EXPECT_EQ(h.open_handles(), 0u);
    EXPECT_EQ(h.asides, 0);
    EXPECT_EQ(h.files.count("/cal/x.pdf") ? h.files.at("/cal/x.pdf").text : "",
              before.count("/cal/x.pdf") ? before.at("/cal/x.pdf").text : "");
  }

  fake_host h;
  replace_outcome outcome;
  outcome.failure = replace_failure::other;
  EXPECT_TRUE(replace_whole(h, "/cal/x.pdf", new_text, &outcome));
  EXPECT_EQ(outcome.failure, replace_failure::none);
  EXPECT_FALSE(outcome.older);
}

// A text given up closes its handle and leaves no temporary file; a second
// commit or abandon of the same replacement does nothing.
TEST(Replace, AnAbandonedTextLeavesNothingOpen) {
  fake_host h;
  h.put("/cal/01_24.txt", old_text);
  replacement r;
  ASSERT_TRUE(replace_begin(h, "/cal/01_24.txt", r));
  ASSERT_TRUE(replace_write(h, r, "neu", 3));
  EXPECT_EQ(h.open_handles(), 1u);
  replace_abandon(h, r);
  EXPECT_EQ(h.open_handles(), 0u);
  EXPECT_EQ(h.temporaries(), std::vector<std::string>{});
  EXPECT_FALSE(replace_commit(h, r));
  replace_abandon(h, r);
  EXPECT_EQ(h.files.at("/cal/01_24.txt").text, old_text);
}

// After the run's renames each folder that got a file is synced once, the
// folder of a link's target rather than the link's; a folder whose
// replacement failed has nothing to sync, and a second call syncs nothing.
TEST(Replace, EachFolderIsSyncedOnceAfterTheRenames) {
  fake_host h;
  h.put("/archiv/maerz.txt", old_text);
  h.link("/cal/03_24.txt", "/archiv/maerz.txt");
  h.files["/fest/04_24.txt"].kind = file_kind::other;
  for (const char* path :
       {"/cal/01_24.txt", "/cal/02_24.txt", "/cal/03_24.txt", "/pdf/01_24.pdf", "/cal/05_24.txt"})
    ASSERT_TRUE(replace_whole(h, path, new_text)) << path;
  ASSERT_FALSE(replace_whole(h, "/fest/04_24.txt", new_text));
  const std::size_t renames = h.trace.size();
  EXPECT_TRUE(sync_replaced_folders(h));
  EXPECT_EQ(std::vector<std::string>(h.trace.begin() + renames, h.trace.end()),
            (std::vector<std::string>{"sync /cal/", "sync /archiv/", "sync /pdf/"}));
  for (std::size_t k = 0; k < renames; k++) EXPECT_EQ(h.trace[k].rfind("rename ", 0), 0u);
  EXPECT_TRUE(sync_replaced_folders(h));
  EXPECT_EQ(h.trace.size(), renames + 3);

  // A folder that cannot be synced is told; the next run's folders are
  // synced again.
  ASSERT_TRUE(replace_whole(h, "/cal/06_24.txt", new_text));
  ASSERT_TRUE(replace_whole(h, "/pdf/02_24.pdf", new_text));
  h.unsyncable = {"/cal/"};
  EXPECT_FALSE(sync_replaced_folders(h));
  EXPECT_EQ(std::vector<std::string>(h.trace.end() - 2, h.trace.end()),
            (std::vector<std::string>{"sync /cal/", "sync /pdf/"}));
}

// The first replacement in a folder removes what dead runs left there, and
// in the folder of a link's target too; a folder is looked through once.
TEST(Replace, TheFirstFileInAFolderClearsItsLeftovers) {
  fake_host h;
  h.put("/cal/.neu-12-0", "x");
  h.put("/archiv/.neu-13-0", "x");
  h.put("/archiv/maerz.txt", old_text);
  h.link("/cal/03_24.txt", "/archiv/maerz.txt");
  ASSERT_TRUE(replace_whole(h, "/cal/01_24.txt", new_text));
  EXPECT_EQ(h.files.count("/cal/.neu-12-0"), 0u);
  EXPECT_EQ(h.files.count("/archiv/.neu-13-0"), 1u);
  ASSERT_TRUE(replace_whole(h, "/cal/03_24.txt", new_text));
  EXPECT_EQ(h.files.count("/archiv/.neu-13-0"), 0u);
  h.put("/cal/.neu-14-0", "x");
  ASSERT_TRUE(replace_whole(h, "/cal/02_24.txt", new_text));
  EXPECT_EQ(h.files.count("/cal/.neu-14-0"), 1u);
}

// Leftovers: the temporary files of processes that no longer run go; those
// of a live one, of this process, and names that only look alike stay.
TEST(Replace, LeftoversOfDeadRunsAreRemoved) {
  fake_host h;
  h.alive = {77};
  // The names this program gives, of dead processes: removed. The process
  // ids run up to the host's largest (4194304 here), the counter through
  // the unsigned range.
  const std::vector<std::string> gone = {".neu-12-0", ".neu-12-7", ".neu-1-0", ".neu-4194304-3",
                                         ".neu-12-4294967295"};
  // Names of live processes, of this one, and names this program never gives:
  // stay. A pid of 0, past the host's largest or past any host's, signs,
  // blanks and leading zeros, a counter out of range, an empty part.
  const std::vector<std::string> kept = {".neu-77-1",
                                         ".neu-4242-0",
                                         ".neu-12-",
                                         ".neu-x-1",
                                         ".neu-12-1a",
                                         ".alt-12-0",
                                         "01_24.txt",
                                         ".neu-",
                                         ".neu-0-1",
                                         ".neu-4194305-0",
                                         ".neu-9999999999-0",
                                         ".neu-12345678901-0",
                                         ".neu-99999999999999999999-0",
                                         ".neu--12-0",
                                         ".neu-+12-0",
                                         ".neu- 12-0",
                                         ".neu-12 -0",
                                         ".neu-12- 0",
                                         ".neu-012-0",
                                         ".neu-12-01",
                                         ".neu-12-4294967296",
                                         ".neu-12-0-1",
                                         ".neu--0",
                                         ".neu-12--1"};
  for (const std::string& name : gone) h.put("/cal/" + name, "x");
  for (const std::string& name : kept) h.put("/cal/" + name, "x");
  h.put("/cal/sub/.neu-12-0", "x");
  remove_leftovers(h, "/cal/");
  for (const std::string& name : gone) EXPECT_EQ(h.files.count("/cal/" + name), 0u) << name;
  for (const std::string& name : kept) EXPECT_EQ(h.files.count("/cal/" + name), 1u) << name;
  EXPECT_EQ(h.files.count("/cal/sub/.neu-12-0"), 1u);
}

}  // namespace
