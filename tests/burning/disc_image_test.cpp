// SPDX-License-Identifier: GPL-3.0-or-later
// Real images written through libburn's file pseudo-recorder, checked by readers
// nobody here wrote: udfinfo, isoinfo, 7-Zip, libdvdread, lsdvd, mpv.
#include "burning/disc_image.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/dvd_udf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
#include <sstream>

#include "authoring/dvd_description_builder.h"
#include "burning/burn_session.h"
#include "burning/disc_tree.h"
#include "tests/burning/dvd_folder.h"
#include "tests/burning/fake_burn_library.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

struct Output {
  int status;
  std::string out, err;
};

// Runs a program, keeping stdout and stderr apart.
Output RunTool(const std::vector<std::string>& argv, const std::string& scratch) {
  const std::string err_file = scratch + "/stderr.txt";
  std::vector<std::string> wrapped = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$ERRFILE\""};
  Output o;
  std::vector<std::string> with_env = {"/usr/bin/env", "ERRFILE=" + err_file};
  with_env.insert(with_env.end(), wrapped.begin(), wrapped.end());
  with_env.insert(with_env.end(), argv.begin(), argv.end());
  o.out = CaptureProgram(with_env, &o.status);
  o.err = ReadWholeFile(err_file);
  return o;
}

struct IsoFile {
  std::string name;
  std::uint32_t extent;
  std::uint64_t size;
};

// "isoinfo -l" rows of one directory: size, [ extent ...] and the name.
std::vector<IsoFile> IsoListing(const std::string& listing, const std::string& directory) {
  std::vector<IsoFile> files;
  std::istringstream in(listing);
  std::string line;
  bool inside = false;
  const std::regex row(
      R"(^\S+\s+\S+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s+\[\s*(\d+)\s+\d+\]\s+(\S+)\s*$)");
  while (std::getline(in, line)) {
    if (line.rfind("Directory listing of ", 0) == 0) {
      inside = line == "Directory listing of " + directory;
      continue;
    }
    std::smatch m;
    if (inside && std::regex_match(line, m, row) && m[3] != "." && m[3] != "..") {
      files.push_back({m[3], static_cast<std::uint32_t>(std::stoul(m[2])), std::stoull(m[1])});
    }
  }
  return files;
}

class DiscImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = ScratchDir(std::string("disc_image_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  std::string scratch_;
};

// Checks every promise of the image about `folder`'s files in disc order.
void CheckImage(const std::string& image, const std::string& folder,
                const std::vector<std::string>& disc_order, const std::string& udf_label,
                const std::string& iso_label, const std::string& scratch) {
  struct stat st {};
  ASSERT_EQ(::stat(image.c_str(), &st), 0);
  ASSERT_EQ(st.st_size % 2048, 0);

  const Output udf = RunTool({"udfinfo", image}, scratch);
  EXPECT_EQ(udf.status, 0) << udf.err;
  EXPECT_EQ(udf.err, "");
  EXPECT_NE(udf.out.find("label=" + udf_label + "\n"), std::string::npos) << udf.out;
  EXPECT_NE(udf.out.find("udfrev=1.02"), std::string::npos) << udf.out;
  // The fixed identifiers of the volume.
  EXPECT_NE(udf.out.find("owner=Quillon\norganization=Quillon\n"), std::string::npos) << udf.out;
  EXPECT_NE(udf.out.find("appid=*Quillon\n"), std::string::npos) << udf.out;
  EXPECT_NE(udf.out.find("integrity=closed\n"), std::string::npos) << udf.out;

  const Output pvd = RunTool({"isoinfo", "-d", "-i", image}, scratch);
  EXPECT_EQ(pvd.status, 0);
  EXPECT_EQ(pvd.err, "");
  EXPECT_NE(pvd.out.find("Volume id: " + iso_label + "\n"), std::string::npos) << pvd.out;
  EXPECT_NE(pvd.out.find("Publisher id: QUILLON"), std::string::npos) << pvd.out;
  EXPECT_NE(pvd.out.find("Application id: QUILLON"), std::string::npos) << pvd.out;
  EXPECT_NE(pvd.out.find("Volume size is: " + std::to_string(st.st_size / 2048)), std::string::npos)
      << pvd.out;

  const Output list = RunTool({"isoinfo", "-l", "-i", image}, scratch);
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(list.err, "");
  const std::vector<IsoFile> root = IsoListing(list.out, "/");
  ASSERT_EQ(root.size(), 2u) << list.out;
  EXPECT_EQ(root[0].name, "AUDIO_TS");
  EXPECT_EQ(root[1].name, "VIDEO_TS");
  EXPECT_TRUE(IsoListing(list.out, "/AUDIO_TS/").empty());
  std::vector<IsoFile> iso = IsoListing(list.out, "/VIDEO_TS/");
  ASSERT_EQ(iso.size(), disc_order.size()) << list.out;

  // 7-Zip's UDF reader: exactly the upper-case tree, and the files' bytes.
  const Output z = RunTool({"7zz", "l", "-slt", "-tudf", image}, scratch);
  EXPECT_EQ(z.status, 0) << z.err;
  EXPECT_EQ(z.err, "");
  EXPECT_EQ(z.out.find("WARNING"), std::string::npos) << z.out;
  std::vector<std::string> udf_paths;
  {
    std::istringstream in(z.out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Path = ", 0) == 0 && line != "Path = " + image) {
        udf_paths.push_back(line.substr(7));
      }
    }
  }
  std::vector<std::string> expected_paths = {"AUDIO_TS", "VIDEO_TS"};
  for (const std::string& name : disc_order) expected_paths.push_back("VIDEO_TS/" + name);
  std::sort(udf_paths.begin(), udf_paths.end());
  std::sort(expected_paths.begin(), expected_paths.end());
  EXPECT_EQ(udf_paths, expected_paths);
  const std::string extracted = scratch + "/7z";
  const Output x = RunTool({"7zz", "x", "-y", "-tudf", "-o" + extracted, image}, scratch);
  EXPECT_EQ(x.status, 0) << x.out;
  for (const std::string& name : disc_order) {
    EXPECT_TRUE(ReadWholeFile(extracted + "/VIDEO_TS/" + name) ==
                ReadWholeFile(FindFileIgnoringCase(folder, name)))
        << name;
  }

  dvd_reader_t* dvd = DVDOpen(image.c_str());
  ASSERT_NE(dvd, nullptr);
  std::uint32_t next_sector = 0;
  for (std::size_t i = 0; i < disc_order.size(); ++i) {
    const std::string& name = disc_order[i];
    SCOPED_TRACE(name);
    const std::string bytes = ReadWholeFile(FindFileIgnoringCase(folder, name));
    // UDF: libdvdread finds the file; ISO names it the same, at the same sector.
    std::uint32_t udf_size = 0;
    const std::uint32_t sector = UDFFindFile(dvd, ("/VIDEO_TS/" + name).c_str(), &udf_size);
    ASSERT_NE(sector, 0u);
    EXPECT_EQ(udf_size, bytes.size());
    auto iso_it = std::find_if(iso.begin(), iso.end(),
                               [&](const IsoFile& f) { return f.name == name + ";1"; });
    ASSERT_NE(iso_it, iso.end());
    EXPECT_EQ(iso_it->extent, sector);
    EXPECT_EQ(iso_it->size, bytes.size());
    // Contiguous in tree order, VIDEO_TS.IFO first.
    if (i > 0) {
      EXPECT_EQ(sector, next_sector);
    }
    next_sector = sector + static_cast<std::uint32_t>((bytes.size() + 2047) / 2048);
    // The bytes on the disc are the file's.
    std::string on_disc(bytes.size(), '\0');
    std::FILE* f = std::fopen(image.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, static_cast<long>(sector) * 2048, SEEK_SET);
    EXPECT_EQ(std::fread(on_disc.data(), 1, on_disc.size(), f), on_disc.size());
    std::fclose(f);
    EXPECT_TRUE(on_disc == bytes);
  }
  // And through libdvdread's own file access: information files and VOB sets.
  for (const std::string& name : disc_order) {
    int title = 0;
    char kind[4] = {0};
    if (name.rfind("VIDEO_TS.", 0) == 0) {
      std::snprintf(kind, sizeof kind, "%s", name.substr(9).c_str());
    } else {
      title = std::stoi(name.substr(4, 2));
      if (name[7] != '0') continue;  // the title VOBs come as one set below
      std::snprintf(kind, sizeof kind, "%s", name.substr(9).c_str());
    }
    const std::string k = kind;
    dvd_read_domain_t domain = k == "IFO"   ? DVD_READ_INFO_FILE
                               : k == "BUP" ? DVD_READ_INFO_BACKUP_FILE
                                            : DVD_READ_MENU_VOBS;
    const std::string bytes = ReadWholeFile(FindFileIgnoringCase(folder, name));
    dvd_file_t* file = DVDOpenFile(dvd, title, domain);
    ASSERT_NE(file, nullptr) << name;
    std::string back(bytes.size(), '\0');
    if (domain == DVD_READ_MENU_VOBS) {
      EXPECT_EQ(DVDReadBlocks(file, 0, bytes.size() / 2048,
                              reinterpret_cast<unsigned char*>(back.data())),
                static_cast<ssize_t>(bytes.size() / 2048));
    } else {
      EXPECT_EQ(DVDReadBytes(file, back.data(), back.size()), static_cast<ssize_t>(back.size()));
    }
    EXPECT_TRUE(back == bytes) << name;
    DVDCloseFile(file);
  }
  // Title VOBs of set 1: VTS_01_1.VOB, VTS_01_2.VOB ... read as one.
  std::string title_bytes;
  for (const std::string& name : disc_order) {
    if (name.rfind("VTS_01_", 0) == 0 && name.substr(9) == "VOB" && name[7] != '0') {
      title_bytes += ReadWholeFile(FindFileIgnoringCase(folder, name));
    }
  }
  if (!title_bytes.empty()) {
    dvd_file_t* file = DVDOpenFile(dvd, 1, DVD_READ_TITLE_VOBS);
    ASSERT_NE(file, nullptr);
    std::string back(title_bytes.size(), '\0');
    EXPECT_EQ(
        DVDReadBlocks(file, 0, back.size() / 2048, reinterpret_cast<unsigned char*>(back.data())),
        static_cast<ssize_t>(back.size() / 2048));
    EXPECT_TRUE(back == title_bytes);
    DVDCloseFile(file);
  }
  DVDClose(dvd);
}

TEST_F(DiscImageTest, HandMadeFolderReadsBackByteIdentical) {
  // Lower-case names on disk, two title sets, menu VOBs, two title VOB parts.
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/my movie", {{"video_ts.ifo", 12288},
                                                 {"VIDEO_TS.VOB", 20480},
                                                 {"video_ts.bup", 12288},
                                                 {"VTS_01_0.IFO", 16384},
                                                 {"VTS_01_0.VOB", 8192},
                                                 {"VTS_01_1.VOB", 2048 * 700},
                                                 {"vts_01_2.vob", 2048 * 33},
                                                 {"VTS_01_0.BUP", 16384},
                                                 {"VTS_02_0.IFO", 4096},
                                                 {"VTS_02_1.VOB", 2048 * 5},
                                                 {"VTS_02_0.BUP", 4096}});
  const std::string image = scratch_ + "/disc.iso";
  ScriptedPrompts prompts;
  ASSERT_EQ(WriteImage(folder, image, "", prompts), 0);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
  EXPECT_TRUE(prompts.questions.empty());
  CheckImage(image, folder,
             {"VIDEO_TS.IFO", "VIDEO_TS.VOB", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB",
              "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_1.VOB",
              "VTS_02_0.BUP"},
             "my movie", "MY_MOVIE", scratch_);
}

TEST_F(DiscImageTest, OldLongerImageFileIsReplacedWhole) {
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/m", {{"VIDEO_TS.IFO", 4096}, {"VIDEO_TS.BUP", 4096}});
  const std::string image = scratch_ + "/disc.iso";
  WriteFileOfSize(image, 8 << 20, 9);
  ScriptedPrompts prompts;
  ASSERT_EQ(WriteImage(folder, image, "Été à Paris — 2009 édition longue", prompts), 0);
  CheckImage(image, folder, {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}, "Été à Paris — 2",
             "_T____PARIS___2009__DITION_LONGU", scratch_);
}

// A movie the authoring engine wrote, given by its folder above VIDEO_TS (the
// session finds VIDEO_TS itself): players read the title from the image.
TEST_F(DiscImageTest, AuthoredMoviePlaysFromTheImage) {
  DvdStreamSpec recipe;
  recipe.seconds = 4;
  const std::string stream = DvdProgramStream(recipe);
  const std::string movie = scratch_ + "/feature/";
  {
    CDvdDescriptionBuilder builder;
    ASSERT_EQ(builder.SetOutputFolder(movie.c_str()), 0);
    builder.AddTitleSet();
    builder.AddTitleProgramChain(3, 0);
    builder.AddSource(stream.c_str(), 3, 300, 4);
    builder.MenuLanguage();
    ASSERT_EQ(builder.Run(), 0) << builder.LastError();
  }
  const std::string image = scratch_ + "/feature.iso";
  ScriptedPrompts prompts;
  ASSERT_EQ(WriteImage(movie, image, "", prompts), 0);
  EXPECT_TRUE(prompts.messages.empty());

  // Whatever the engine wrote, in disc order.
  const std::string folder = movie + "VIDEO_TS/";
  DiscTree tree;
  std::string message;
  FakeBurnLibrary files;
  ASSERT_EQ(BuildDiscTree(files, folder, tree, message), kTreeComplete);
  std::vector<std::string> order;
  for (int i = 0; i < tree.file_count; ++i) {
    std::string name = tree.files[i].name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    order.push_back(name);
  }
  CheckImage(image, folder, order, "feature", "FEATURE", scratch_);

  const Output lsdvd = RunTool({"lsdvd", image}, scratch_);
  EXPECT_EQ(lsdvd.status, 0) << lsdvd.err;
  EXPECT_NE(lsdvd.out.find("Disc Title: FEATURE"), std::string::npos) << lsdvd.out;
  EXPECT_NE(lsdvd.out.find("Title: 01, Length: 00:00:04"), std::string::npos) << lsdvd.out;

  const Output mpv = RunTool({"mpv", "--no-config", "--vo=null", "--ao=null", "--frames=25",
                              "--dvd-device=" + image, "dvd://"},
                             scratch_);
  EXPECT_EQ(mpv.status, 0) << mpv.out << mpv.err;
  EXPECT_NE(mpv.out.find("Video --vid=1"), std::string::npos) << mpv.out;
}

// Many title sets: directories of several sectors in both file systems.
TEST_F(DiscImageTest, DirectoriesSpanningSectorsStayReadable) {
  std::vector<DvdFile> files = {{"VIDEO_TS.IFO", 2048}, {"VIDEO_TS.BUP", 2048}};
  std::vector<std::string> order = {"VIDEO_TS.IFO", "VIDEO_TS.BUP"};
  char name[32];
  for (int n = 1; n <= 35; ++n) {  // 107 files: the tree holds 119
    for (const char* kind : {"0.IFO", "1.VOB", "0.BUP"}) {
      std::snprintf(name, sizeof name, "VTS_%02d_%s", n, kind);
      files.push_back({name, 2048});
      order.push_back(name);
    }
  }
  const std::string folder = MakeVideoTsFolder(scratch_ + "/many", files);
  const std::string image = scratch_ + "/many.iso";
  ScriptedPrompts prompts;
  ASSERT_EQ(WriteImage(folder, image, "", prompts), 0) << prompts.messages.at(0);
  CheckImage(image, folder, order, "many", "MANY", scratch_);
}

int g_cancel_events = 0;
BurnerReference* g_burner_to_cancel = nullptr;
int CancelOnFirstProgress(int event, void*, long long*, long long*) {
  if (event == kBurnEventWriting && g_cancel_events++ == 0) {
    CancelPublishedBurner(*g_burner_to_cancel);
  }
  return 0;
}

// Cancel from the progress callback, as the progress dialog's button does while
// the callback pumps: libburn stops and the burn ends silently.
TEST_F(DiscImageTest, CancelFromTheProgressCallbackStopsTheWrite) {
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/long", {{"VIDEO_TS.IFO", 2048},
                                             {"VIDEO_TS.BUP", 2048},
                                             {"VTS_01_0.IFO", 2048},
                                             {"VTS_01_1.VOB", 1073739776, true},
                                             {"VTS_01_0.BUP", 2048}});
  const std::string image = scratch_ + "/long.iso";
  auto library = MakeLibburnLibrary();
  CallReport report;
  ASSERT_EQ(library->Start(report), 0);
  BurnerReference burner;
  ScriptedPrompts prompts;
  BurnRequest request;
  request.folder = folder;
  request.recorder_address = ImageFileAddress(image);
  request.progress = &CancelOnFirstProgress;
  request.burner = &burner;
  g_burner_to_cancel = &burner;
  g_cancel_events = 0;
  EXPECT_EQ(BurnDvdFolder(*library, prompts, request), kStatusUnset);
  library->Stop();
  EXPECT_GE(g_cancel_events, 1);
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
  EXPECT_EQ(burner.recorder, nullptr);
  struct stat st {};
  if (::stat(image.c_str(), &st) == 0) {
    EXPECT_LT(st.st_size, 1073739776);
  }
}

// A file that changes after the disc was laid out would break the addresses the
// information files hold: the read fails and the write with it.
TEST_F(DiscImageTest, FileChangedAfterLayoutFailsTheWrite) {
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/m", {{"VIDEO_TS.IFO", 4096}, {"VIDEO_TS.BUP", 4096}});
  FakeBurnLibrary files;  // only its (real) tree and image calls
  DiscTree tree;
  std::string message;
  ASSERT_EQ(BuildDiscTree(files, folder, tree, message), kTreeComplete);
  ImageControlBlock block;
  CallReport report;
  VolumeIdentity identity;
  identity.label = "m";
  ASSERT_EQ(files.BurnLibrary::CreateImage(tree.directories[0], tree.directories[1],
                                           tree.directories[2], block, report, identity),
            0);
  ASSERT_NE(block.image, nullptr);
  EXPECT_EQ(block.values[0], block.image->TotalSectors());
  const DiscImage::FileExtent& bup = block.image->Files()[1];
  WriteFileOfSize(folder + "VIDEO_TS.BUP", 6144, 3);
  std::vector<unsigned char> sector(2048);
  EXPECT_EQ(block.image->Read(std::uint64_t{bup.sector} * 2048, sector.data(), sector.size()), -1);
  EXPECT_NE(block.image->error().find("changed size"), std::string::npos) << block.image->error();
  files.DestroyImage(tree.directories[0], block);
  EXPECT_EQ(block.image, nullptr);
}

// The same during a real write: the reader thread meets the change while libburn
// writes, and the burn step reports the reader's own reason once it has ended.
std::string g_file_to_change;
int ChangeFileOnFirstProgress(int event, void*, long long*, long long*) {
  if (event == kBurnEventWriting && !g_file_to_change.empty()) {
    WriteFileOfSize(g_file_to_change, 6144, 4);
    g_file_to_change.clear();
  }
  return 0;
}

TEST_F(DiscImageTest, FileChangedDuringTheWriteFailsItWithTheReason) {
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/changing", {{"VIDEO_TS.IFO", 2048},
                                                 {"VIDEO_TS.BUP", 2048},
                                                 {"VTS_01_0.IFO", 2048},
                                                 {"VTS_01_1.VOB", 2048 * 32768, true},
                                                 {"VTS_01_0.BUP", 2048}});
  const std::string image = scratch_ + "/changing.iso";
  auto library = MakeLibburnLibrary();
  CallReport report;
  ASSERT_EQ(library->Start(report), 0);
  ScriptedPrompts prompts;
  BurnRequest request;
  request.folder = folder;
  request.recorder_address = ImageFileAddress(image);
  request.progress = &ChangeFileOnFirstProgress;
  g_file_to_change = folder + "VTS_01_0.BUP";
  const long status = BurnDvdFolder(*library, prompts, request);
  library->Stop();
  EXPECT_NE(status, 0);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_NE(prompts.messages.back().find("changed size since the disc was laid out"),
            std::string::npos)
      << prompts.messages.back();
}

// The console command: the job, the burner and the session together.
TEST_F(DiscImageTest, ConsoleBurnWritesTheImage) {
  const std::string folder =
      MakeVideoTsFolder(scratch_ + "/cli movie", {{"VIDEO_TS.IFO", 4096},
                                                  {"VIDEO_TS.BUP", 4096},
                                                  {"VTS_01_0.IFO", 4096},
                                                  {"VTS_01_1.VOB", 2048 * 20},
                                                  {"VTS_01_0.BUP", 4096}});
  const std::string image = scratch_ + "/cli.iso";
  const Output run = RunTool({std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli", "burn", "--image",
                              image, "--label", "Console Disc", scratch_ + "/cli movie"},
                             scratch_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Mission accomplished! Total Time:"), std::string::npos) << run.err;
  CheckImage(image, folder,
             {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_1.VOB", "VTS_01_0.BUP"},
             "Console Disc", "CONSOLE_DISC", scratch_);
  // No DVD files there: the session's message, and a failing exit status.
  const std::string empty = scratch_ + "/empty";
  ASSERT_TRUE(std::filesystem::create_directory(empty));
  const Output bad = RunTool({std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli", "burn", "--image",
                              scratch_ + "/none.iso", empty},
                             scratch_);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("Could not find file " + empty + "/VIDEO_TS/video_ts.ifo"),
            std::string::npos)
      << bad.err;
}

// An image that cannot get its room fails before writing, with the reason, and
// leaves no full-length file behind.
TEST_F(DiscImageTest, ImageWithoutRoomFailsWithTheReason) {
  MakeVideoTsFolder(scratch_ + "/room", {{"VIDEO_TS.IFO", 4096},
                                         {"VIDEO_TS.BUP", 4096},
                                         {"VTS_01_0.IFO", 4096},
                                         {"VTS_01_1.VOB", 2048 * 512},
                                         {"VTS_01_0.BUP", 4096}});
  const std::string image = scratch_ + "/room.iso";
  // At most 100 blocks of 512 bytes per file for the command.
  const Output run = RunTool(
      {"/bin/sh", "-c", "ulimit -f 100 && exec \"$0\" \"$@\"",
       std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli", "burn", "--image", image, scratch_ + "/room"},
      scratch_);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("Writting failed, exception 1, status 31, text 'No room for the"),
            std::string::npos)
      << run.err;
  struct stat st {};
  if (::stat(image.c_str(), &st) == 0) {
    EXPECT_LE(st.st_size, 51200);
  }
}

// "Divx to DVD" from the console: encode, author in the temporary folder, burn
// into an image that a player reads.
TEST_F(DiscImageTest, ConsoleDivxToDvdEndsOnAPlayableImage) {
  const std::string avi =
      FfmpegFixture("burning_xvid_640x480_4s.avi",
                    {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=25", "-f", "lavfi", "-i",
                     "sine=frequency=440", "-t", "4", "-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "5",
                     "-c:a", "libmp3lame", "-shortest"});
  const std::string home = scratch_ + "/home";
  ::mkdir(home.c_str(), 0755);
  const std::string image = scratch_ + "/divx.iso";
  const Output run =
      RunTool({"/usr/bin/env", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
               std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli", "dvd", "--tv", "ntsc", "--label",
               "holiday", "--image", image, "--yes", avi},
              scratch_);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("Mission accomplished!"), std::string::npos) << run.err;
  const Output lsdvd = RunTool({"lsdvd", image}, scratch_);
  EXPECT_EQ(lsdvd.status, 0) << lsdvd.err;
  EXPECT_NE(lsdvd.out.find("Disc Title: HOLIDAY"), std::string::npos) << lsdvd.out;
  EXPECT_NE(lsdvd.out.find("Title: 01, Length: 00:00:04"), std::string::npos) << lsdvd.out;
  const Output udf = RunTool({"udfinfo", image}, scratch_);
  EXPECT_EQ(udf.status, 0);
  EXPECT_NE(udf.out.find("label=holiday\n"), std::string::npos) << udf.out;
}

TEST(DiscLabelTest, EachFileSystemKeepsItsOwnRules) {
  EXPECT_EQ(IsoVolumeLabel("vobrisk"), "VOBRISK");
  EXPECT_EQ(IsoVolumeLabel("my film-2 (cut)"), "MY_FILM_2__CUT_");
  EXPECT_EQ(IsoVolumeLabel(std::string(40, 'a')), std::string(32, 'A'));
  EXPECT_EQ(UdfVolumeLabel("my film-2 (cut)"), "my film-2 (cut)");
  EXPECT_EQ(UdfVolumeLabel(std::string(40, 'a')), std::string(30, 'a'));
  // Beyond Latin-1 the label takes 16-bit characters: 15 of them.
  EXPECT_EQ(UdfVolumeLabel("日本語のタイトルです長い名前のディスク"),
            "日本語のタイトルです長い名前の");
  EXPECT_EQ(UdfVolumeLabel("bad\xff"
                           "byte"),
            "bad_byte");
}

}  // namespace
}  // namespace vobrisk::test
