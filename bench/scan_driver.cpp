// SPDX-License-Identifier: GPL-3.0-or-later
// Scans program streams into VOB files, as the title space of one title set:
//   scan_driver <output base name> <source>...
// Writes <base>_1.VOB, <base>_2.VOB, ... and prints the VOBU count on stdout.
#include <cstdio>

#include "authoring/model.h"
#include "authoring/vob_scanner.h"

using namespace vobrisk::authoring;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output base name> <source>...\n", argv[0]);
    return 2;
  }
  pgc_table* titles = create_pgc_table(kDomainVts);
  pgc* chain = create_pgc();
  for (int i = 2; i < argc; ++i) {
    pgc_source* source = create_pgc_source();
    set_source_file_name(source, argv[i]);
    add_cell_range(source, 0, -1, kChapterProgram, 0);
    add_source(chain, source);
  }
  add_pgc(titles, chain);
  attach_vob_files(titles, titles->vobs);
  vob_scanner scanner;
  if (!scanner.scan(argv[1], titles->vobs, kDomainVts)) {
    release_pgc_table(titles);
    return 1;
  }
  int vobus = 0;
  for (int f = 0; f < titles->vobs->vob_file_count; ++f)
    vobus += titles->vobs->files[f]->vobu_count;
  std::printf("%d VOBUs\n", vobus);
  release_pgc_table(titles);
  return 0;
}
