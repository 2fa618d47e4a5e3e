// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/engine_description.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "authoring/menu_model.h"

namespace vobrisk::authoring {
namespace {

void append_text(std::string* out, const char* text) {
  const size_t n = std::strlen(text);
  *out += std::to_string(n);
  *out += ':';
  out->append(text, n);
}

void append_command(std::string* out, const char* keyword, const uint8_t command[8]) {
  char hex[17];
  for (int i = 0; i < 8; ++i) std::snprintf(hex + 2 * i, 3, "%02x", command[i]);
  *out += keyword;
  *out += ' ';
  *out += hex;
  *out += '\n';
}

void append_pgc(std::string* out, const pgc* chain, bool first_play) {
  if (first_play) {
    *out += "firstplay\n";
  } else {
    *out +=
        "pgc " + std::to_string(chain->entry_mask) + " " + std::to_string(chain->still_time) + "\n";
  }
  for (int i = 0; i < chain->pre_count; ++i) append_command(out, "pre", chain->pre_commands[i]);
  for (int i = 0; i < chain->post_count; ++i) append_command(out, "post", chain->post_commands[i]);
  if (chain->go_up != 0) *out += "goup " + std::to_string(chain->go_up) + "\n";
  if (chain->colour_map != nullptr) {
    *out += "colours";
    for (int c = 0; c < 16; ++c) *out += " " + std::to_string(chain->colour_map[c]);
    *out += '\n';
  }
  if (chain->highlight != nullptr) {
    const menu_highlight& h = *chain->highlight;
    *out += "highlight " + std::to_string(h.select_colours) + " " +
            std::to_string(h.action_colours) + "\n";
    for (int b = 0; b < h.button_count; ++b) {
      const menu_button& m = h.buttons[b];
      *out += "button " + std::to_string(m.x0) + " " + std::to_string(m.y0) + " " +
              std::to_string(m.x1) + " " + std::to_string(m.y1) + " " + std::to_string(m.up) + " " +
              std::to_string(m.down) + " " + std::to_string(m.left) + " " + std::to_string(m.right);
      append_command(out, "", m.command);
    }
  }
  for (int s = 0; s < chain->source_count; ++s) {
    const pgc_source* source = chain->sources[s];
    *out += "source ";
    append_text(out, source->file_name != nullptr ? source->file_name : "");
    *out += '\n';
    for (int r = 0; r < source->range_count; ++r) {
      const cell_range& range = source->ranges[r];
      *out += "range " + std::to_string(range.start) + " " + std::to_string(range.end) + " " +
              std::to_string(range.chapter_kind) + " " + std::to_string(range.pause) + "\n";
      if (range.command > 0 && range.command <= chain->cell_count_commands) {
        append_command(out, "cellcommand", chain->cell_commands[range.command - 1]);
      }
    }
  }
}

void append_table(std::string* out, const pgc_table* table) {
  for (int p = 0; p < table->pgc_count; ++p) append_pgc(out, table->pgcs[p], false);
}

// Languages set before the scan: an entry with letters given (flag 2).
void append_languages(std::string* out, const vob_set* vs) {
  if (vs == nullptr) return;
  for (int k = 0; k < 8; ++k) {
    if (vs->audio[k].language_flag == 2) {
      *out += "audio " + std::to_string(k) + " " + std::string(vs->audio[k].language, 2) + "\n";
    }
  }
  for (int k = 0; k < 32; ++k) {
    if (vs->subpicture[k].language_flag == 2) {
      *out += "subpicture " + std::to_string(k) + " " + std::string(vs->subpicture[k].language, 2) +
              "\n";
    }
  }
}

void append_menus(std::string* out, const menu_set* menus) {
  if (menus == nullptr) return;
  for (int u = 0; u < menus->unit_count; ++u) {
    *out += "menus ";
    *out += menus->units[u].language;
    *out += '\n';
    append_table(out, menus->units[u].table);
  }
}

// Reads the text token by token, keeping the line number for messages.
class Reader {
 public:
  Reader(const char* text, size_t size) : at_(text), end_(text + size) {}

  int line() const { return line_; }
  bool at_end() {
    skip_blanks(true);
    return at_ == end_;
  }

  // The next keyword at the start of a record; "" at the end of the text.
  std::string keyword() {
    skip_blanks(true);
    return word();
  }

  // The next field of the current record; "" when the record has no more.
  std::string field() {
    skip_blanks(false);
    return word();
  }

  bool number(int64_t low, int64_t high, int64_t* value) {
    skip_blanks(false);
    std::string w = word();
    if (w.empty()) return false;
    char* stop = nullptr;
    errno = 0;
    long long v = std::strtoll(w.c_str(), &stop, 10);
    if (errno != 0 || *stop != 0 || v < low || v > high) return false;
    *value = v;
    return true;
  }

  bool text(std::string* value) {
    skip_blanks(false);
    size_t length = 0;
    const char* start = at_;
    while (at_ < end_ && *at_ >= '0' && *at_ <= '9' && at_ - start < 9) {
      length = length * 10 + static_cast<size_t>(*at_ - '0');
      ++at_;
    }
    if (at_ == start || at_ == end_ || *at_ != ':') return false;
    ++at_;
    if (static_cast<size_t>(end_ - at_) < length) return false;
    value->assign(at_, length);
    for (size_t i = 0; i < length; ++i) {
      if (at_[i] == '\n') ++line_;
    }
    at_ += length;
    return true;
  }

  bool command(uint8_t out[8]) {
    skip_blanks(false);
    std::string w = word();
    if (w.size() != 16) return false;
    for (int i = 0; i < 8; ++i) {
      unsigned byte = 0;
      for (int k = 0; k < 2; ++k) {
        char c = w[static_cast<size_t>(2 * i + k)];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) return false;
        byte = byte * 16 + static_cast<unsigned>(digit);
      }
      out[i] = static_cast<uint8_t>(byte);
    }
    return true;
  }

  // The record ends here: only blanks up to the line feed.
  bool record_end() {
    skip_blanks(false);
    if (at_ == end_) return true;
    if (*at_ != '\n') return false;
    return true;
  }

 private:
  void skip_blanks(bool line_feeds) {
    while (at_ < end_ &&
           (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || (line_feeds && *at_ == '\n'))) {
      if (*at_ == '\n') ++line_;
      ++at_;
    }
  }

  std::string word() {
    const char* start = at_;
    while (at_ < end_ && *at_ != ' ' && *at_ != '\t' && *at_ != '\n' && *at_ != '\r') ++at_;
    return std::string(start, at_);
  }

  const char* at_;
  const char* end_;
  int line_ = 1;
};

class Parser {
 public:
  Parser(const char* text, size_t size, authoring_description* out) : in_(text, size), out_(out) {}

  bool run(std::string* error) {
    if (!parse()) {
      *error = "description line " + std::to_string(problem_line_) + ": " + problem_;
      release_description(out_);
      return false;
    }
    return true;
  }

 private:
  bool fail(const std::string& why) {
    problem_ = why;
    problem_line_ = in_.line();
    return false;
  }

  bool parse() {
    if (in_.keyword() != "vobrisk-description") return fail("not an authoring description");
    int64_t version = 0;
    if (!in_.number(0, 1000000, &version) || version != kDescriptionVersion) {
      return fail("version " + std::to_string(version) + " is not " +
                  std::to_string(kDescriptionVersion));
    }
    if (!in_.record_end()) return fail("unexpected fields after the version");
    bool have_output = false;
    bool ended = false;
    int end_line = 0;
    while (!ended) {
      std::string key = in_.keyword();
      if (key.empty()) return fail("the description ends before \"end\"");
      if (key == "end") {
        ended = true;
        end_line = in_.line();
      } else if (key == "output") {
        if (have_output) return fail("a second output folder");
        if (!in_.text(&out_->output_folder)) return fail("bad output folder text");
        if (out_->output_folder.empty() || out_->output_folder.find('\0') != std::string::npos) {
          return fail("the output folder must be a non-empty path");
        }
        have_output = true;
      } else if (key == "titleset") {
        if (manager_) return fail("a title set after the video manager");
        out_->title_sets.push_back({create_menu_set(), create_pgc_table(kDomainVts)});
        table_ = nullptr;
        chain_ = nullptr;
        source_ = nullptr;
      } else if (key == "manager") {
        if (manager_) return fail("a second video manager");
        manager_ = true;
        out_->manager_menus = create_menu_set();
        table_ = nullptr;
        chain_ = nullptr;
        source_ = nullptr;
      } else if (key == "titles") {
        if (manager_ || out_->title_sets.empty()) return fail("titles outside a title set");
        table_ = out_->title_sets.back().titles;
        if (table_->pgc_count > 0) return fail("a second title table in one title set");
        chain_ = nullptr;
        source_ = nullptr;
      } else if (key == "audio" || key == "subpicture") {
        if (!parse_language(key == "audio")) return false;
      } else if (key == "menus") {
        if (!parse_menus()) return false;
      } else if (key == "firstplay") {
        if (!manager_) return fail("firstplay outside the video manager");
        if (out_->first_play != nullptr) return fail("a second first-play chain");
        out_->first_play = create_pgc();
        chain_ = out_->first_play;
        table_ = nullptr;
        source_ = nullptr;
      } else if (key == "pgc") {
        if (!parse_pgc()) return false;
      } else if (key == "pre" || key == "post") {
        if (chain_ == nullptr) return fail(key + " outside a program chain");
        uint8_t command[8];
        if (!in_.command(command)) return fail("a command is 16 hexadecimal digits");
        int added = key == "pre" ? append_pre_command(chain_, command)
                                 : append_post_command(chain_, command);
        if (added != 0) return fail("more than 128 " + key + "-commands");
      } else if (key == "goup") {
        int64_t number = 0;
        if (chain_ == nullptr || chain_ == out_->first_play || table_ == nullptr ||
            table_->kind == kDomainVts) {
          return fail("goup outside a menu program chain");
        }
        if (!in_.number(1, 32767, &number)) return fail("a program chain number is 1..32767");
        chain_->go_up = static_cast<int>(number);
      } else if (key == "colours") {
        if (!parse_colours()) return false;
      } else if (key == "highlight") {
        if (!parse_highlight()) return false;
      } else if (key == "button") {
        if (!parse_button()) return false;
      } else if (key == "source") {
        if (chain_ == nullptr || chain_ == out_->first_play) {
          return fail("source outside a program chain");
        }
        std::string name;
        if (!in_.text(&name) || name.empty() || name.find('\0') != std::string::npos) {
          return fail("bad source file text");
        }
        source_ = create_pgc_source();
        set_source_file_name(source_, name.c_str());
        add_source(chain_, source_);
      } else if (key == "range") {
        if (!parse_range()) return false;
      } else if (key == "cellcommand") {
        if (source_ == nullptr || source_->range_count == 0)
          return fail("cellcommand outside a range");
        if (chain_->cell_count_commands >= 16) return fail("more than 16 cell commands");
        uint8_t* command = chain_->cell_commands[chain_->cell_count_commands];
        if (!in_.command(command)) return fail("a command is 16 hexadecimal digits");
        source_->ranges[source_->range_count - 1].command = ++chain_->cell_count_commands;
      } else {
        return fail("unknown record \"" + key + "\"");
      }
      if (!in_.record_end()) return fail("unexpected fields after \"" + key + "\"");
    }
    if (!in_.at_end()) return fail("text after \"end\"");
    if (!have_output) {
      problem_ = "no output folder";
      problem_line_ = end_line;
      return false;
    }
    return true;
  }

  bool parse_menus() {
    std::string language = in_.field();
    if (language.size() != 2 || !std::isalpha(static_cast<unsigned char>(language[0])) ||
        !std::isalpha(static_cast<unsigned char>(language[1]))) {
      return fail("a menu language is two letters");
    }
    menu_set* menus = nullptr;
    int kind = kDomainVtsm;
    if (manager_) {
      menus = out_->manager_menus;
      kind = kDomainVmgm;
    } else if (!out_->title_sets.empty()) {
      menus = out_->title_sets.back().menus;
    } else {
      return fail("menus outside a title set or the video manager");
    }
    table_ = create_pgc_table(kind);
    add_menu_language(menus, language.c_str(), table_);
    chain_ = nullptr;
    source_ = nullptr;
    return true;
  }

  bool parse_language(bool audio) {
    if (table_ == nullptr || table_->kind != kDomainVts || chain_ != nullptr) {
      return fail("a stream language belongs to a title table, before its chains");
    }
    int64_t stream = 0;
    if (!in_.number(0, audio ? 7 : 31, &stream)) {
      return fail(audio ? "an audio stream is 0..7" : "a subpicture stream is 0..31");
    }
    std::string language = in_.field();
    if (language.size() != 2 || !std::islower(static_cast<unsigned char>(language[0])) ||
        !std::islower(static_cast<unsigned char>(language[1]))) {
      return fail("a stream language is two lower-case letters");
    }
    int32_t* flag = audio ? &table_->vobs->audio[stream].language_flag
                          : &table_->vobs->subpicture[stream].language_flag;
    char* letters =
        audio ? table_->vobs->audio[stream].language : table_->vobs->subpicture[stream].language;
    *flag = 2;
    letters[0] = language[0];
    letters[1] = language[1];
    letters[2] = 0;
    letters[3] = 0;
    return true;
  }

  bool parse_pgc() {
    if (table_ == nullptr) return fail("pgc outside a title or menu table");
    int64_t mask = 0;
    int64_t still = 0;
    if (!in_.number(0, 255, &mask)) return fail("an entry mask is 0..255");
    if (!in_.number(0, 255, &still)) return fail("a still time is 0..255");
    chain_ = create_pgc();
    chain_->entry_mask = static_cast<int>(mask);
    chain_->still_time = static_cast<int>(still);
    add_pgc(table_, chain_);
    source_ = nullptr;
    return true;
  }

  bool parse_colours() {
    if (chain_ == nullptr) return fail("colours outside a program chain");
    if (chain_->colour_map != nullptr) return fail("a second colour map");
    int map[16];
    for (int& entry : map) {
      int64_t v = 0;
      if (!in_.number(0, kColourUnset, &v)) return fail("a colour is 0..16777216");
      entry = static_cast<int>(v);
    }
    chain_->colour_map = static_cast<int*>(std::calloc(16, sizeof(int)));
    if (chain_->colour_map == nullptr) return fail("out of memory");
    std::memcpy(chain_->colour_map, map, sizeof map);
    return true;
  }

  bool parse_highlight() {
    if (chain_ == nullptr || chain_ == out_->first_play || table_ == nullptr ||
        table_->kind == kDomainVts) {
      return fail("highlight outside a menu program chain");
    }
    if (chain_->highlight != nullptr) return fail("a second highlight");
    int64_t select = 0;
    int64_t action = 0;
    if (!in_.number(0, UINT32_MAX, &select) || !in_.number(0, UINT32_MAX, &action)) {
      return fail("highlight colours are 32-bit numbers");
    }
    menu_highlight h{};
    h.select_colours = static_cast<uint32_t>(select);
    h.action_colours = static_cast<uint32_t>(action);
    chain_->highlight = static_cast<menu_highlight*>(std::calloc(1, sizeof(menu_highlight)));
    if (chain_->highlight == nullptr) return fail("out of memory");
    *chain_->highlight = h;
    return true;
  }

  bool parse_button() {
    if (chain_ == nullptr || chain_->highlight == nullptr) {
      return fail("button outside a highlight");
    }
    menu_highlight& h = *chain_->highlight;
    if (h.button_count == kMaxButtons) return fail("more than 36 buttons");
    int64_t v[8];
    for (int i = 0; i < 8; ++i) {
      int64_t high = i < 4 ? 1023 : kMaxButtons;
      if (!in_.number(i < 4 ? 0 : 1, high, &v[i])) {
        return fail(i < 4 ? "a button edge is 0..1023" : "a button link is 1..36");
      }
    }
    menu_button& b = h.buttons[h.button_count];
    b = menu_button{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                    static_cast<int>(v[3]), static_cast<int>(v[4]), static_cast<int>(v[5]),
                    static_cast<int>(v[6]), static_cast<int>(v[7]), {}};
    if (!in_.command(b.command)) return fail("a command is 16 hexadecimal digits");
    ++h.button_count;
    return true;
  }

  bool parse_range() {
    if (source_ == nullptr) return fail("range outside a source");
    int64_t start = 0;
    int64_t end = 0;
    int64_t kind = 0;
    int64_t pause = 0;
    if (!in_.number(0, INT32_MAX, &start)) return fail("a range start is 0..2147483647 ticks");
    if (!in_.number(INT32_MIN, INT32_MAX, &end)) return fail("a range end is a 32-bit tick count");
    if (!in_.number(kChapterNone, kProgramOnly, &kind)) return fail("a chapter kind is 0..2");
    if (!in_.number(0, 255, &pause)) return fail("a pause is 0..255");
    source_->ranges = static_cast<cell_range*>(
        std::realloc(source_->ranges, sizeof(cell_range) * (source_->range_count + 1)));
    if (source_->ranges == nullptr) return fail("out of memory");
    cell_range& range = source_->ranges[source_->range_count++];
    range = cell_range{};
    range.start = static_cast<int32_t>(start);
    range.end = static_cast<int32_t>(end);
    range.chapter_kind = static_cast<int>(kind);
    range.pause = static_cast<int>(pause);
    return true;
  }

  Reader in_;
  authoring_description* out_;
  bool manager_ = false;
  pgc_table* table_ = nullptr;
  pgc* chain_ = nullptr;
  pgc_source* source_ = nullptr;
  std::string problem_;
  int problem_line_ = 0;
};

}  // namespace

std::string write_description(const authoring_description& description) {
  std::string out = "vobrisk-description " + std::to_string(kDescriptionVersion) + "\n";
  out += "output ";
  append_text(&out, description.output_folder.c_str());
  out += '\n';
  for (const description_title_set& set : description.title_sets) {
    out += "titleset\n";
    append_menus(&out, set.menus);
    if (set.titles != nullptr && set.titles->pgc_count > 0) {
      out += "titles\n";
      append_languages(&out, set.titles->vobs);
      append_table(&out, set.titles);
    }
  }
  if (description.manager_menus != nullptr || description.first_play != nullptr) {
    out += "manager\n";
    if (description.first_play != nullptr) append_pgc(&out, description.first_play, true);
    append_menus(&out, description.manager_menus);
  }
  out += "end\n";
  return out;
}

bool read_description(const char* text, size_t size, authoring_description* out,
                      std::string* error) {
  Parser parser(text, size, out);
  return parser.run(error);
}

void release_description(authoring_description* description) {
  for (description_title_set& set : description->title_sets) {
    release_pgc_table(set.titles);
    release_menu_set(set.menus);
  }
  description->title_sets.clear();
  release_menu_set(description->manager_menus);
  description->manager_menus = nullptr;
  if (description->first_play != nullptr) {
    std::free(description->first_play->colour_map);
    release_pgc(description->first_play);
    description->first_play = nullptr;
  }
  description->output_folder.clear();
}

}  // namespace vobrisk::authoring
