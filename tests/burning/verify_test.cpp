// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a disc back: real images from libburn's file pseudo-recorder, damaged
// on purpose, and the session's check after the write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "burning/burn_session.h"
#include "burning/disc_image.h"
#include "burning/disc_tree.h"
#include "burning/disc_verify.h"
#include "tests/burning/dvd_folder.h"
#include "tests/burning/fake_burn_library.h"
#include "tests/support/media_fixtures.h"

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

// Six files. VTS_01_1.VOB has 614477 bytes, so its last sector is only partly used, while
// VTS_01_2.VOB fills exactly nine sectors (18432 bytes). The expected messages below depend on
// these sizes.
const std::vector<DvdFile> kMovie = {{"VIDEO_TS.IFO", 12288},    {"VIDEO_TS.BUP", 12288},
                                     {"VTS_01_0.IFO", 16384},    {"VTS_01_1.VOB", 2048 * 300 + 77},
                                     {"VTS_01_2.VOB", 2048 * 9}, {"VTS_01_0.BUP", 16384}};

// Gives each test a real movie folder and a path for its image. Nothing is written to the image
// until the test calls Write or burns itself; afterwards tests damage the image or the folder and
// call VerifyImage again.
class VerifyImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test, so that tests of this fixture do not share files.
    scratch_ = ScratchDir(std::string("verify_") +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    folder_ = MakeVideoTsFolder(scratch_ + "/movie", kMovie);
    image_ = scratch_ + "/movie.iso";
  }

  // Writes the image through the real library, reading it back as the burn does.
  long Write(ScriptedPrompts& prompts) { return WriteImage(folder_, image_, "", prompts, true); }

  // Builds the expected files from the folder as it is now, not as it was when the image was
  // written, so later changes to either side show up. The fake library serves only to build the
  // tree; the image is read straight from its file.
  VerifyResult VerifyImage() {
    FakeBurnLibrary files;
    DiscTree tree;
    std::string message;
    EXPECT_EQ(BuildDiscTree(files, folder_, tree, message), kTreeComplete);
    return VerifyDisc(ImageFileReader(image_), ExpectedFilesOf(tree), {});
  }

  // Where the folder's copy of `name` starts in the image, found by its bytes
  // (pseudo-random, so the first 64 are unique).
  long long OffsetOf(const std::string& name) {
    // If the bytes are not found, the expectation fails but the method goes on and returns -1.
    const std::string head = ReadWholeFile(folder_ + name).substr(0, 64);
    const std::size_t at = ReadWholeFile(image_).find(head);
    EXPECT_NE(at, std::string::npos);
    return static_cast<long long>(at);
  }

  // Flips one bit in place; opening for both reading and writing keeps the rest of the image. A
  // second call with the same offset restores the byte.
  void FlipByte(long long offset) {
    std::fstream f(image_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(offset);
    char c = 0;
    f.get(c);
    // Needed twice over: reading moved the position one byte on, and a stream must be repositioned
    // between a read and a write.
    f.seekp(offset);
    f.put(static_cast<char>(c ^ 0x20));
  }

  std::string scratch_, folder_, image_;
};

TEST_F(VerifyImageTest, WrittenImageVerifiesAndDamageIsNamed) {
  ScriptedPrompts prompts;
  ASSERT_EQ(Write(prompts), 0);
  // The streamed messages[0] is evaluated only when the expectation fails, that is, when there is
  // a message.
  EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
  EXPECT_TRUE(prompts.status_texts.end() !=
              std::find(prompts.status_texts.begin(), prompts.status_texts.end(), "Verifying..."));
  const VerifyResult good = VerifyImage();
  EXPECT_TRUE(good.ok) << good.problem;

  // One changed byte in a VOB: the file and the byte's offset in it.
  const long long vob = OffsetOf("VTS_01_1.VOB");
  // OffsetOf gives a position in the image, while the report counts from the start of the file, so
  // the expected number is just 300001.
  FlipByte(vob + 300001);
  const VerifyResult changed = VerifyImage();
  EXPECT_FALSE(changed.ok);
  EXPECT_EQ(changed.problem,
            "VIDEO_TS/VTS_01_1.VOB on the disc differs from the movie folder at byte 300001 (read "
            "through UDF)");
  // Undoes the damage, so that the next flip is the only difference left to find.
  FlipByte(vob + 300001);
  EXPECT_TRUE(VerifyImage().ok);

  // The last byte of the last part, in its final partly used sector.
  const long long part2 = OffsetOf("VTS_01_2.VOB");
  // The file has 2048 * 9 = 18432 bytes, so its last byte is number 18431; a check that stopped
  // short of the end would miss it.
  FlipByte(part2 + 2048 * 9 - 1);
  EXPECT_NE(VerifyImage().problem.find("VTS_01_2.VOB on the disc differs from the movie folder "
                                       "at byte 18431"),
            std::string::npos);
}

// The real library: after the first copy the recorder is released (the eject)
// and grabbed again for the second, which is checked too.
TEST_F(VerifyImageTest, SecondCopyGrabsTheRecorderAgain) {
  auto library = MakeLibburnLibrary();
  CallReport report;
  ASSERT_EQ(library->Start(report), 0);
  ScriptedPrompts prompts;
  // More answers than the one question expected. An extra question would then show up in the list
  // below instead of cancelling the burn.
  prompts.answers = {true, true, true};
  BurnRequest request;
  request.folder = folder_;
  request.recorder_address = ImageFileAddress(image_);
  request.verify = true;
  request.copies = 2;
  const long status = BurnDvdFolder(*library, prompts, request);
  library->Stop();
  EXPECT_EQ(status, 0) << (prompts.messages.empty() ? "" : prompts.messages[0]);
  EXPECT_EQ(prompts.copy_texts, (std::vector<std::string>{"1/2", "2/2"}));
  // Two copies bring one question, asked between them and not before the first.
  EXPECT_EQ(prompts.questions,
            std::vector<std::string>{
                "Copy 1 of 2 is written. Insert the next blank disc, and then press 'OK'"});
  EXPECT_EQ(std::count(prompts.status_texts.begin(), prompts.status_texts.end(), "Verifying..."),
            2);
  // Both copies go to the same image file, so this checks what the second one left there.
  EXPECT_TRUE(VerifyImage().ok);
}

TEST_F(VerifyImageTest, TruncatedOrDamagedImagesFail) {
  ScriptedPrompts prompts;
  ASSERT_EQ(Write(prompts), 0);
  const std::string whole = ReadWholeFile(image_);
  const long long vob = OffsetOf("VTS_01_1.VOB");
  // Each case either cuts the image or changes a byte; -1 turns the other off. `expected` is only
  // a part of the message.
  struct Case {
    const char* what;
    long long cut;   // length to truncate to; -1 none
    long long flip;  // byte to change; -1 none
    const char* expected;
  };
  // The first cut leaves 100 sectors of the VOB, 204800 bytes. The third ends the image at sector
  // 200, ahead of the anchor at 256. The anchor's flip at byte 20 lies behind its 16-byte tag, and
  // the flip at byte 1 of sector 16 hits the first letter of the ISO 9660 identifier "CD001".
  const Case cases[] = {
      {"cut inside a VOB", vob + 2048 * 100, -1,
       "The disc ends at byte 204800 of VIDEO_TS/VTS_01_1.VOB"},
      {"only the last sector gone", static_cast<long long>(whole.size()) - 2048, -1,
       "which holds the end of the volume"},
      {"cut before the UDF anchor", 2048 * 200, -1,
       "The disc ends before sector 256, which holds the UDF anchor"},
      {"UDF anchor damaged", -1, 256 * 2048 + 20, "the UDF anchor at sector 256 is damaged"},
      {"ISO 9660 descriptor gone", -1, 16 * 2048 + 1,
       "the ISO 9660 volume descriptor at sector 16 is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Every case starts from the undamaged image. The inner block closes the stream, so all
      // bytes are in the file before it is cut or changed.
      std::ofstream out(image_, std::ios::binary | std::ios::trunc);
      out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
    }
    if (c.cut >= 0) {
      ASSERT_EQ(::truncate(image_.c_str(), c.cut), 0);
    }
    if (c.flip >= 0) FlipByte(c.flip);
    const VerifyResult r = VerifyImage();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find(c.expected), std::string::npos) << r.problem;
  }
}

TEST_F(VerifyImageTest, FolderAndDiscDisagreeOnTheFiles) {
  ScriptedPrompts prompts;
  ASSERT_EQ(Write(prompts), 0);
  // A part more in the folder than on the disc.
  WriteFileOfSize(folder_ + "VTS_01_3.VOB", 4096, 5);
  EXPECT_EQ(VerifyImage().problem,
            "VIDEO_TS/VTS_01_3.VOB is missing on the disc (read through UDF)");
  // Removed again so that the grown file below is the only difference.
  ASSERT_EQ(::unlink((folder_ + "VTS_01_3.VOB").c_str()), 0);
  // A folder file that grew since: the sizes differ.
  WriteFileOfSize(folder_ + "VTS_01_2.VOB", 2048 * 10, 6);
  // Nine sectors on the disc against the ten now in the folder.
  EXPECT_EQ(VerifyImage().problem,
            "VIDEO_TS/VTS_01_2.VOB has 18432 bytes on the disc and 20480 in the movie folder "
            "(read through UDF)");
}

// The console: burn reads its image back unless told not to; verify checks an
// image against a folder on its own.
TEST_F(VerifyImageTest, ConsoleBurnAndVerifyCommands) {
  const std::string cli = std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli";
  const std::string home = scratch_ + "/home";
  // Runs the console with HOME and the configuration directory inside the scratch folder, away
  // from the user's own settings. The shell takes the word after its script as $0, here the
  // program, and the rest as its arguments. 2>&1 puts error messages into the returned text, and
  // exec makes the exit status the program's own.
  auto run = [&](std::vector<std::string> args, int* status) {
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home + "/.config",
                                     "/bin/sh",
                                     "-c",
                                     "exec \"$0\" \"$@\" 2>&1",
                                     cli};
    argv.insert(argv.end(), args.begin(), args.end());
    return CaptureProgram(argv, status);
  };
  int status = -1;
  std::string out =
      run({"burn", "--image", image_, "--disc", "mini", "--speed", "4", folder_}, &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Verifying data,finished 100%"), std::string::npos) << out;
  // Given the movie's parent directory, the command still finds the folder and names it in its
  // answer. The 6 files are the entries of kMovie.
  out = run({"verify", image_, scratch_ + "/movie"}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("Every file of " + folder_ + " matches the disc (6 files)"), std::string::npos)
      << out;
  FlipByte(OffsetOf("VTS_01_1.VOB") + 4096);
  out = run({"verify", image_, folder_}, &status);
  // A mismatch exits with 1; the usage errors at the end of this test exit with 2.
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("vobrisk-cli verify: VIDEO_TS/VTS_01_1.VOB on the disc differs from the "
                     "movie folder at byte 4096"),
            std::string::npos)
      << out;
  // Written again without the check: nothing is read back.
  out = run({"burn", "--image", image_, "--no-verify", "--yes", folder_}, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out.find("Verifying"), std::string::npos) << out;
  struct Bad {
    std::vector<std::string> args;
    const char* says;
  };
  const Bad bad[] = {
      {{"burn", "--image", image_, "--disc", "huge", folder_}, "--disc: a disc size is dvd5"},
      {{"burn", "--image", image_, "--copies", "0", folder_}, "--copies takes a number"},
      {{"dvd", "--speed", "fast", "a.avi"}, "--speed takes fastest or a DVD speed"},
      {{"verify", image_}, "a disc image and a DVD movie folder are needed"},
  };
  // Nothing here creates a.avi, so the speed has to be refused before the input file matters.
  for (const Bad& b : bad) {
    out = run(b.args, &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find(b.says), std::string::npos) << out;
  }
}

// The session's check through the recorder: its own status and progress, and a
// mismatch is a failed burn that names the file.
class SessionVerifyTest : public ::testing::Test {
 protected:
  // library_.devices stays empty: the fake opens any address that is not listed, so "/dev/sr0"
  // needs no entry.
  void SetUp() override {
    const std::string base =
        ScratchDir(std::string("verify_session_") +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    request_.folder = MakeVideoTsFolder(base + "/m", kMovie);
    request_.recorder_address = "/dev/sr0";
    request_.progress = &CountVerifyEvents;
    request_.verify = true;
    // The counter is static and would otherwise carry over from an earlier test in the same
    // process.
    verify_events_ = 0;
  }
  // Static because the request takes a plain function, which has no fixture to reach; hence the
  // static counter too. Other events pass uncounted.
  static int CountVerifyEvents(int event, void*, long long* total, long long* done) {
    if (event == kBurnEventVerifying) {
      ++verify_events_;
      EXPECT_LE(*done, *total);
    }
    return 0;
  }
  long Burn() { return BurnDvdFolder(library_, prompts_, request_); }

  // Where the image lays out the data of VTS_01_1.VOB.
  long long FirstVobSector() {
    // Lays out the same folder a second time to learn where the burn will put the file. The
    // default identity serves because only the position is wanted; the result holds as long as the
    // identity does not move the file data.
    DiscTree tree;
    std::string message;
    EXPECT_EQ(BuildDiscTree(library_, request_.folder, tree, message), kTreeComplete);
    std::string error;
    const auto image = DiscImage::Create(tree.directories[0], tree.directories[1],
                                         tree.directories[2], VolumeIdentity{}, &error);
    for (const DiscImage::FileExtent& f : image->Files()) {
      if (f.disc_name == "VTS_01_1.VOB") return f.sector;
    }
    return -1;
  }

  static inline int verify_events_ = 0;
  FakeBurnLibrary library_;
  ScriptedPrompts prompts_;
  BurnRequest request_;
};

TEST_F(SessionVerifyTest, GoodDiscIsReadBackBeforeItIsEjected) {
  EXPECT_EQ(Burn(), 0);
  EXPECT_TRUE(prompts_.messages.empty());
  EXPECT_EQ(prompts_.status_texts, std::vector<std::string>{"Verifying..."});
  EXPECT_GT(verify_events_, 0);
  // Each search finds the first call of that name, so comparing the iterators compares the order
  // of the calls. Without a CloseSession its iterator would be end() and the first comparison
  // would fail.
  const auto read = std::find(library_.calls.begin(), library_.calls.end(), "ReadData");
  const auto close = std::find(library_.calls.begin(), library_.calls.end(), "CloseSession");
  const auto eject = std::find(library_.calls.begin(), library_.calls.end(), "Eject");
  ASSERT_NE(read, library_.calls.end());
  EXPECT_LT(close, read);
  EXPECT_LT(read, eject);
}

TEST_F(SessionVerifyTest, MismatchOrUnreadableDiscFailsTheBurn) {
  struct Case {
    const char* what;
    // For changed_byte, 0 is a marker and not an offset: the loop replaces it with a position
    // inside the VOB. -1 leaves either field off.
    long long changed_byte, disc_end;
    bool read_fails;
    const char* expected;
  };
  const Case cases[] = {
      {"a changed byte", 0, -1, false, "VTS_01_1.VOB on the disc differs from the movie folder"},
      {"a short disc", -1, 2048 * 100, false,
       "The disc ends before sector 256, which holds the UDF anchor"},
      {"a read error", -1, -1, true, "The disc cannot be read at sector 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh fakes for each case, since the scripted failures, the call log, the unit-ready count
    // and the shown messages would otherwise carry over.
    library_ = FakeBurnLibrary{};
    prompts_ = ScriptedPrompts{};
    library_.disc_end = c.disc_end;
    if (c.read_fails) library_.failures["ReadData"] = {kExceptionFailed, 3, "bad sector"};
    // Byte 5000 of the VOB, in its third sector and far from the file's end at 614477.
    if (c.changed_byte == 0) library_.changed_byte = FirstVobSector() * 2048LL + 5000;
    EXPECT_NE(Burn(), 0);
    // Must stop the test on failure, because messages[0] is read next.
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_NE(prompts_.messages[0].find("The written disc does not match the movie folder: "),
              std::string::npos);
    EXPECT_NE(prompts_.messages[0].find(c.expected), std::string::npos) << prompts_.messages[0];
    // A disc that fails the check stays in the drive, yet the recorder is still released.
    EXPECT_EQ(library_.Count("Eject"), 0);
    EXPECT_EQ(library_.live_recorders, 0);
  }
}

TEST_F(SessionVerifyTest, CancelWhileReadingBackEndsSilently) {
  // The exception is what separates this from the read error above, which does show a message:
  // here the burn ends with the report's status and no text.
  library_.failures["ReadData"] = {kExceptionCancelled, kStatusUnset, "Cancelled"};
  EXPECT_EQ(Burn(), kStatusUnset);
  EXPECT_TRUE(prompts_.messages.empty());
}

TEST_F(SessionVerifyTest, SimulationOrVerifyOffReadsNothing) {
  // verify is still on here, so test_write alone has to prevent the reading. The fake keeps the
  // image even for a simulated write, so zero reads is the session's doing.
  request_.test_write = true;
  EXPECT_EQ(Burn(), 0);
  EXPECT_EQ(library_.Count("ReadData"), 0);
  request_.test_write = false;
  request_.verify = false;
  EXPECT_EQ(Burn(), 0);
  // Both burns share one library, so this count covers the two together.
  EXPECT_EQ(library_.Count("ReadData"), 0);
}

}  // namespace
}  // namespace vobrisk::test
