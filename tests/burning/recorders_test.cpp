// SPDX-License-Identifier: GPL-3.0-or-later
// Recorder discovery: the device and usable tables, their texts, the index rule.
#include "burning/recorders.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/burning/fake_burn_library.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

std::string Discover(FakeBurnLibrary& library, RecorderTables& tables, int& index) {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* log = open_memstream(&buffer, &size);
  DiscoverRecorders(library, tables, index, log);
  std::fclose(log);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

FakeBurnLibrary FourDevices() {
  FakeBurnLibrary library;
  library.devices = {
      {"/dev/sr0", "E:\\", " ", "BLANK VENDOR DVD", true, true, false},
      {"/dev/sr1", "/dev/sr1", "READER", "DVD-ROM 16X", true, false, false},
      {"/dev/sr2", "/dev/sr2", "BROKEN", "NEVER OPENS", false, true, true},
      {"/dev/sr3", "F", "PLEXTOR", "DVDR PX-716A EXTRA LONG NAME", true, false, true},
  };
  return library;
}

TEST(RecordersTest, UsableRecordersAreTheDvdWritersInOrder) {
  FakeBurnLibrary library = FourDevices();
  RecorderTables tables;
  int index = 1;
  const std::string log = Discover(library, tables, index);

  // The device that cannot be opened is not counted; the read-only one is listed
  // on the log but not offered.
  EXPECT_EQ(log, "0   BLANK VENDOR DVD\n1 READER DVD-ROM 16X\n2 PLEXTOR DVDR PX-716A EXTRA\n");
  ASSERT_EQ(tables.devices.count, 3);
  ASSERT_EQ(tables.usable.count, 2);
  EXPECT_EQ(tables.usable.records[0].address, "/dev/sr0");
  EXPECT_EQ(tables.usable.records[1].address, "/dev/sr3");
  EXPECT_EQ(tables.usable.records[1].product, "DVDR PX-716A EXTRA");  // 18 characters
  EXPECT_EQ(UsableRecorderTexts(tables),
            (std::vector<std::string>{"BLANK VENDOR DVD", "PLEXTOR DVDR PX-716A EXTRA"}));
  EXPECT_EQ(index, 1);
  // Drive text only where the name has ':' second.
  EXPECT_EQ(tables.devices.records[0].drive, "E:");
  EXPECT_EQ(tables.devices.records[1].drive, "");
  EXPECT_EQ(tables.devices.records[2].drive, "");
  // Every opened recorder was released, and the library was started and stopped once.
  EXPECT_EQ(library.live_recorders, 0);
  EXPECT_EQ(library.Count("Start"), 1);
  EXPECT_EQ(library.Count("Stop"), 1);
}

TEST(RecordersTest, SavedIndexBeyondTheRecordersBecomesZero) {
  for (int saved : {2, 5, 999, -1}) {
    FakeBurnLibrary library = FourDevices();
    RecorderTables tables;
    int index = saved;
    Discover(library, tables, index);
    EXPECT_EQ(index, 0) << saved;
  }
}

TEST(RecordersTest, NoUsableRecorderLeavesIndexAndSelectionAlone) {
  FakeBurnLibrary library;
  library.devices = {{"/dev/sr1", "/dev/sr1", "READER", "DVD-ROM", true, false, false}};
  RecorderTables tables;
  int index = 5;
  EXPECT_EQ(Discover(library, tables, index), "0 READER DVD-ROM\n");
  EXPECT_EQ(tables.usable.count, 0);
  EXPECT_TRUE(UsableRecorderTexts(tables).empty());
  EXPECT_EQ(index, 5);
}

TEST(RecordersTest, TablesHoldTenDevices) {
  FakeBurnLibrary library;
  for (int i = 0; i < 12; ++i) {
    library.devices.push_back(
        {"/dev/sr" + std::to_string(i), "", "V", "P" + std::to_string(i), true, true, false});
  }
  RecorderTables tables;
  int index = 0;
  Discover(library, tables, index);
  EXPECT_EQ(tables.devices.count, 10);
  EXPECT_EQ(tables.usable.count, 10);
  EXPECT_EQ(library.live_recorders, 0);
}

}  // namespace
}  // namespace vobrisk::test
