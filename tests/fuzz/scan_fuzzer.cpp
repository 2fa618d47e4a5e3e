// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the program-stream scanner and the elementary-stream parsers: the input
// is one source (first byte: options), scanned into VOB files in a scratch folder,
// then the attribute pass. Errors come back as the scan's status; a scan that
// leaves a file open after one aborts the run.
// Options: bit 0 the source twice; bit 7 the source through a pipe, so the read
// path scans packs in its own buffer, where an over-read leaves the buffer
// (a mapped file is scanned in its page-sized window); bits 1-6 the domain kind
// modulo 3.
//
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//         -DVOBRISK_FUZZ=ON -DVOBRISK_GUI=OFF
//   ninja -C build-fuzz vobrisk_scan_fuzzer
//   tests/fuzz/make_seeds /tmp/seeds
//   build-fuzz/bin/vobrisk_scan_fuzzer -max_len=65536 -close_fd_mask=2 /tmp/corpus /tmp/seeds
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "authoring/engine_log.h"
#include "authoring/media_attributes.h"
#include "authoring/model.h"
#include "authoring/vob_scanner.h"

using namespace vobrisk::authoring;

namespace {

std::string g_dir;

// A pipe that a thread fills with the source; the scanner opens it by name.
struct piped_source {
  int read_end = -1;
  std::thread writer;
};

void start_pipe(piped_source* p, const uint8_t* data, size_t size) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) std::abort();
  // Far above the descriptors the scan opens, so the writer closing its end at
  // any moment never frees one of the numbers the clean-up below counts on.
  p->read_end = fcntl(ends[0], F_DUPFD_CLOEXEC, 512);
  int write_end = fcntl(ends[1], F_DUPFD_CLOEXEC, 512);
  if (p->read_end < 0 || write_end < 0) std::abort();
  close(ends[0]);
  close(ends[1]);
  p->writer = std::thread([write_end, data, size] {
    size_t done = 0;
    while (done < size) {
      ssize_t n = write(write_end, data + done, size - done);
      if (n <= 0) break;  // the scan stopped reading (EPIPE)
      done += static_cast<size_t>(n);
    }
    close(write_end);
  });
}

// Closing the last read end lets a writer blocked on a full pipe end.
void finish_pipe(piped_source* p) {
  close(p->read_end);
  p->writer.join();
}

void make_dir() {
  char pattern[] = "/tmp/vobrisk-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  g_dir = pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (g_dir.empty()) {
    make_dir();
    signal(SIGPIPE, SIG_IGN);
  }
  uint8_t options = data[0];
  std::string source = g_dir + "/source.mpg";
  int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
  close(fd);

  int kind = ((options >> 1) & 0x3F) % 3;
  const bool piped = (options & 0x80) != 0;
  pgc_table* table = create_pgc_table(kDomainVts);
  pgc* chain = create_pgc();
  // Bit 0: the source twice (two VOB files of one space: carry buffer, numbering).
  int sources = (options & 1) ? 2 : 1;
  std::vector<piped_source> pipes(piped ? sources : 0);
  for (int i = 0; i < sources; ++i) {
    pgc_source* s = create_pgc_source();
    std::string name = i == 0 ? source : g_dir + "/./source.mpg";
    if (piped) {
      start_pipe(&pipes[i], data + 1, size - 1);
      name = "/proc/self/fd/" + std::to_string(pipes[i].read_end);
    }
    set_source_file_name(s, name.c_str());
    add_cell_range(s, 0, -1, kChapterProgram, 0);
    add_source(chain, s);
  }
  add_pgc(table, chain);
  attach_vob_files(table, table->vobs);

  // The lowest free descriptor, before and after: whatever way the scan ends, it
  // closes every file it opened (the pipes' ends are taken before).
  int first_free = dup(0);
  close(first_free);
  std::string base = kind == kDomainVmgm ? g_dir + "/VIDEO_TS.VOB" : g_dir + "/VTS_01";
  vob_scanner scanner;
  if (scanner.scan(base.c_str(), table->vobs, kind)) {
    run_engine_step([&] { finish_attributes(table->vobs, kind); });
  }
  int free_after = dup(0);
  close(free_after);
  if (free_after != first_free) std::abort();
  for (piped_source& p : pipes) finish_pipe(&p);
  release_pgc_table(table);
  return 0;
}
