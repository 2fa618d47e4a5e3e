// SPDX-License-Identifier: GPL-3.0-or-later
// The engine program: the description it reads, how the builder starts it, and
// what a failing, crashing or missing engine leaves the caller.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "authoring/dvd_description_builder.h"
#include "authoring/engine_description.h"
#include "authoring/model.h"
#include "tests/authoring/author_support.h"

namespace vobrisk::test {
namespace {

namespace fs = std::filesystem;
namespace au = vobrisk::authoring;

// A description using every record: two title sets, menus, a first-play chain,
// commands, a colour map and a path with blanks and a line feed.
au::authoring_description EveryRecord() {
  au::authoring_description d;
  d.output_folder = "/tmp/out folder\nwith a line feed";
  for (int set = 0; set < 2; ++set) {
    au::description_title_set s{au::create_menu_set(), au::create_pgc_table(au::kDomainVts)};
    for (int title = 0; title < 2; ++title) {
      au::pgc* chain = au::create_pgc();
      const uint8_t post[8] = {0x30, 0x03, 0, 0, 0, static_cast<uint8_t>(title + 1), 0, 0xFF};
      au::append_post_command(chain, post);
      au::pgc_source* source = au::create_pgc_source();
      std::string name = "/media/title " + std::to_string(set) + std::to_string(title) + ".vob";
      au::set_source_file_name(source, name.c_str());
      au::add_cell_range(source, 0, 0.5, au::kChapterProgram, 0);
      au::add_cell_range(source, 0.5, -1, au::kProgramOnly, 255);
      if (title == 1) {  // its last cell starts its program again
        const uint8_t top[8] = {0x20, 0x01, 0, 0, 0, 0, 0, 0x05};
        std::memcpy(chain->cell_commands[0], top, 8);
        chain->cell_count_commands = 1;
        source->ranges[1].command = 1;
      }
      au::add_source(chain, source);
      au::add_pgc(s.titles, chain);
    }
    s.titles->vobs->audio[1].language_flag = 2;
    std::memcpy(s.titles->vobs->audio[1].language, "fr", 3);
    s.titles->vobs->subpicture[31].language_flag = 2;
    std::memcpy(s.titles->vobs->subpicture[31].language, "de", 3);
    if (set == 1) {
      au::pgc_table* menu = au::create_pgc_table(au::kDomainVtsm);
      au::pgc* root = au::create_pgc();
      root->entry_mask = 0x08;
      root->still_time = 255;
      const uint8_t pre[8] = {0x71, 0, 0, 0x0F, 0, 0x01, 0, 0};
      au::append_pre_command(root, pre);
      root->colour_map = static_cast<int*>(std::calloc(16, sizeof(int)));
      for (int c = 0; c < 16; ++c) root->colour_map[c] = c == 15 ? au::kColourUnset : c * 0x10101;
      au::add_pgc(menu, root);
      au::add_menu_language(s.menus, "en", menu);
    }
    d.title_sets.push_back(s);
  }
  d.manager_menus = au::create_menu_set();
  d.first_play = au::create_pgc();
  const uint8_t jump[8] = {0x30, 0x02, 0, 0, 0, 0x01, 0, 0};
  au::append_pre_command(d.first_play, jump);
  return d;
}

TEST(EngineDescription, EveryRecordReadsBackAsWritten) {
  au::authoring_description d = EveryRecord();
  const std::string text = au::write_description(d);
  au::authoring_description back;
  std::string error;
  ASSERT_TRUE(au::read_description(text.data(), text.size(), &back, &error)) << error << text;
  EXPECT_EQ(au::write_description(back), text);
  EXPECT_EQ(back.output_folder, d.output_folder);
  ASSERT_EQ(back.title_sets.size(), 2u);
  const au::pgc* title = back.title_sets[0].titles->pgcs[1];
  ASSERT_EQ(title->source_count, 1);
  EXPECT_STREQ(title->sources[0]->file_name, "/media/title 01.vob");
  ASSERT_EQ(title->sources[0]->range_count, 2);
  EXPECT_EQ(title->sources[0]->ranges[0].end, 45000);
  EXPECT_EQ(title->sources[0]->ranges[1].end, -89999);
  EXPECT_EQ(title->sources[0]->ranges[1].pause, 255);
  EXPECT_EQ(title->post_commands[0][7], 0xFF);
  ASSERT_EQ(title->cell_count_commands, 1);
  EXPECT_EQ(title->cell_commands[0][7], 0x05);
  EXPECT_EQ(title->sources[0]->ranges[1].command, 1);
  EXPECT_EQ(title->sources[0]->ranges[0].command, 0);
  const au::vob_set* space = back.title_sets[1].titles->vobs;
  EXPECT_EQ(space->audio[1].language_flag, 2);
  EXPECT_STREQ(space->audio[1].language, "fr");
  EXPECT_EQ(space->audio[0].language_flag, 0);
  EXPECT_STREQ(space->subpicture[31].language, "de");
  const au::menu_set* menus = back.title_sets[1].menus;
  ASSERT_EQ(menus->unit_count, 1);
  EXPECT_EQ(menus->units[0].table->kind, au::kDomainVtsm);
  EXPECT_EQ(menus->units[0].table->pgcs[0]->colour_map[15], au::kColourUnset);
  EXPECT_EQ(back.title_sets[0].menus->unit_count, 0);
  ASSERT_NE(back.first_play, nullptr);
  EXPECT_EQ(back.first_play->pre_count, 1);
  au::release_description(&back);
  au::release_description(&d);
}

TEST(EngineDescription, BadTextIsRefusedWithItsLine) {
  const std::string head = "vobrisk-description 1\noutput 4:/out\n";
  struct {
    const char* what;
    std::string text;
    const char* error;
  } cases[] = {
      {"empty", "", "line 1: not an authoring description"},
      {"other version", "vobrisk-description 2\nend\n", "line 1: version 2 is not 1"},
      {"no end", head + "titleset\n", "line 4: the description ends before \"end\""},
      {"unknown record", head + "titleset\nbuttons 3\nend\n", "line 4: unknown record \"buttons\""},
      {"range before a source", head + "titleset\ntitles\npgc 0 0\nrange 0 -1 1 0\nend\n",
       "line 6: range outside a source"},
      {"cell command before a range",
       head + "titleset\ntitles\npgc 0 0\nsource 1:a\ncellcommand 2001000000000005\nend\n",
       "line 7: cellcommand outside a range"},
      {"source outside a chain", head + "titleset\nsource 3:a.v\nend\n",
       "line 4: source outside a program chain"},
      {"text longer than the rest", head + "titleset\ntitles\npgc 0 0\nsource 99:a\nend\n",
       "line 6: bad source file text"},
      {"chapter kind out of range",
       head + "titleset\ntitles\npgc 0 0\nsource 1:a\nrange 0 -1 7 0\nend\n",
       "line 7: a chapter kind is 0..2"},
      {"pause out of range",
       head + "titleset\ntitles\npgc 0 0\nsource 1:a\nrange 0 -1 1 256\nend\n",
       "line 7: a pause is 0..255"},
      {"short command", head + "titleset\ntitles\npgc 0 0\npost 3003\nend\n",
       "line 6: a command is 16 hexadecimal digits"},
      {"extra field", head + "titleset 2\nend\n", "line 3: unexpected fields after \"titleset\""},
      {"title set after the manager", head + "manager\ntitleset\nend\n",
       "line 4: a title set after the video manager"},
      {"menu language", head + "titleset\nmenus eng\nend\n",
       "line 4: a menu language is two letters"},
      {"audio stream out of range", head + "titleset\ntitles\naudio 8 en\nend\n",
       "line 5: an audio stream is 0..7"},
      {"stream language after a chain", head + "titleset\ntitles\npgc 0 0\naudio 0 en\nend\n",
       "line 6: a stream language belongs to a title table, before its chains"},
      {"no output", "vobrisk-description 1\nend\n", "line 2: no output folder"},
      {"text after end", head + "end\nend\n", "line 4: text after \"end\""},
  };
  for (const auto& c : cases) {
    au::authoring_description d;
    std::string error;
    EXPECT_FALSE(au::read_description(c.text.data(), c.text.size(), &d, &error)) << c.what;
    EXPECT_EQ(error, std::string("description line ") + (c.error + 5)) << c.what;
    EXPECT_TRUE(d.title_sets.empty() && d.manager_menus == nullptr) << c.what;
  }
}

TEST(EngineProgram, RefusesABadDescriptionOnItsInput) {
  std::string dir = ScratchDir("engine_program_input");
  std::string input = dir + "/description.txt";
  std::ofstream(input) << "vobrisk-description 1\noutput 4:/out\nbuttons\nend\n";
  std::string engine = std::string(VOBRISK_BIN_DIR) + "/vobrisk-engine";
  int status = -1;
  std::string said =
      CaptureProgram({"sh", "-c", "exec \"$0\" < \"$1\" 2>&1", engine, input}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "ERR:  Cannot author: description line 3: unknown record \"buttons\"\n");
}

// Writes an executable shell script standing in for the engine.
std::string FakeEngine(const std::string& name, const std::string& body) {
  std::string path = ScratchDir("fake_engine_" + name) + "/vobrisk-engine";
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  chmod(path.c_str(), 0755);
  return path;
}

TEST(EngineProgram, ACrashingOrMissingEngineIsAnAuthoringError) {
  struct {
    const char* what;
    std::string engine;
    std::string error;
  } cases[] = {
      {"killed by a signal",
       FakeEngine("segv", "cat > /dev/null; echo 'ERR:  half done' >&2; kill -SEGV $$"),
       "ERR:  Authoring ended by signal 11 (Segmentation fault)"},
      {"missing", "/nonexistent/vobrisk-engine",
       "ERR:  The authoring engine /nonexistent/vobrisk-engine cannot be run: No such file or "
       "directory"},
      {"exits without an error line", FakeEngine("exit3", "exit 3"),
       "ERR:  Authoring ended with status 3"},
  };
  for (const auto& c : cases) {
    CDvdDescriptionBuilder b;
    b.SetOutputFolder((ScratchDir("fake_engine_out") + "/DISC").c_str());
    b.AddTitleSet();
    b.AddTitleProgramChain(3, 0);
    b.AddSource("/nowhere.vob", 3, 300, 10);
    b.SetEngineProgram(c.engine.c_str());
    StderrCapture capture;
    int result = b.Run();
    capture.Finish();
    EXPECT_NE(result, 0) << c.what;
    EXPECT_NE(result, CDvdDescriptionBuilder::kStopped) << c.what;
    EXPECT_EQ(b.LastError(), c.error) << c.what;
  }
}

TEST(EngineProgram, TheEngineReadsExactlyTheBuildersDescription) {
  // A stand-in engine keeps its input: what the builder sends is its description.
  std::string dir = ScratchDir("engine_input_copy");
  std::string engine = FakeEngine("copy", "cat > '" + dir + "/got.txt'");
  CDvdDescriptionBuilder b;
  b.SetOutputFolder("/tmp/x y");
  b.AddTitleSet();
  b.AddTitleProgramChain(0, 2);
  b.AddSource("/a b.vob", 1, 300, 700);
  b.AddSource("/c.vob", 2, 300, 20);
  const std::string text = b.DescriptionText();
  b.SetEngineProgram(engine.c_str());
  ASSERT_EQ(b.Run(), 0) << b.LastError();
  std::vector<uint8_t> got = ReadFileBytes(dir + "/got.txt");
  EXPECT_EQ(std::string(got.begin(), got.end()), text);
  EXPECT_EQ(text,
            "vobrisk-description 1\noutput 8:/tmp/x y\ntitleset\ntitles\npgc 0 0\n"
            "post 3003000000020000\nsource 8:/a b.vob\nrange 0 45000 1 0\n"
            "range 45000 27045000 1 0\nrange 27045000 54045000 1 0\nrange 54045000 -89999 1 0\n"
            "source 6:/c.vob\nrange 0 1755000 1 0\nrange 1755000 -89999 1 0\nend\n");
}

TEST(EngineProgram, ASecondMovieIsNotAuthoredOverTheFirst) {
  std::string out = ScratchDir("author_twice");
  std::string cli = std::string(VOBRISK_BIN_DIR) + "/vobrisk-cli";
  std::string log = out + "/log.txt";
  DvdStreamSpec spec;
  spec.seconds = 6;
  std::string first = DvdProgramStream(spec);
  spec.seconds = 9;
  std::string second = DvdProgramStream(spec);
  ASSERT_EQ(RunToFile({cli, "author", out, first}, log), 0);
  const std::string video = out + "/vobrisk/VIDEO_TS";
  std::ofstream(video + "/notes.txt") << "mine";
  std::vector<uint8_t> manager = ReadFileBytes(video + "/VIDEO_TS.IFO");
  std::vector<uint8_t> titles = ReadFileBytes(video + "/VTS_01_0.IFO");

  EXPECT_EQ(RunToFile({cli, "author", out, second}, log), 1);
  std::vector<uint8_t> said = ReadFileBytes(log);
  EXPECT_NE(std::string(said.begin(), said.end())
                .find("ERR:  " + video + " already holds a DVD movie (VIDEO_TS.BUP)"),
            std::string::npos)
      << std::string(said.begin(), said.end());
  // The first movie and the user's file are as they were; no title set was added.
  EXPECT_EQ(ReadFileBytes(video + "/VIDEO_TS.IFO"), manager);
  EXPECT_EQ(ReadFileBytes(video + "/VTS_01_0.IFO"), titles);
  EXPECT_FALSE(fs::exists(video + "/VTS_02_0.IFO"));
  EXPECT_FALSE(fs::exists(video + "/VTS_02_1.VOB"));
  EXPECT_EQ(ReadFileBytes(video + "/notes.txt"), std::vector<uint8_t>({'m', 'i', 'n', 'e'}));
  std::string listing = CaptureProgram({"lsdvd", out + "/vobrisk"});
  EXPECT_NE(listing.find("Length: 00:00:06"), std::string::npos) << listing;
}

}  // namespace
}  // namespace vobrisk::test
