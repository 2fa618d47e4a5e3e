// SPDX-License-Identifier: GPL-3.0-or-later
#include "jobs/tracks.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "encoder/subpicture_palette.h"
#include "jobs/job_services.h"

namespace vobrisk::jobs {
namespace {

// ISO 639-2 codes (bibliographic and terminology forms) with their ISO 639-1
// letters, for the languages films come in.
struct LanguagePair {
  const char* three;
  const char* two;
};
constexpr LanguagePair kLanguages[] = {
    {"afr", "af"}, {"alb", "sq"}, {"sqi", "sq"}, {"amh", "am"}, {"ara", "ar"}, {"arm", "hy"},
    {"hye", "hy"}, {"aze", "az"}, {"baq", "eu"}, {"eus", "eu"}, {"bel", "be"}, {"ben", "bn"},
    {"bos", "bs"}, {"bul", "bg"}, {"bur", "my"}, {"mya", "my"}, {"cat", "ca"}, {"chi", "zh"},
    {"zho", "zh"}, {"hrv", "hr"}, {"cze", "cs"}, {"ces", "cs"}, {"dan", "da"}, {"dut", "nl"},
    {"nld", "nl"}, {"eng", "en"}, {"epo", "eo"}, {"est", "et"}, {"fao", "fo"}, {"fin", "fi"},
    {"fre", "fr"}, {"fra", "fr"}, {"geo", "ka"}, {"kat", "ka"}, {"ger", "de"}, {"deu", "de"},
    {"gla", "gd"}, {"gle", "ga"}, {"glg", "gl"}, {"gre", "el"}, {"ell", "el"}, {"guj", "gu"},
    {"heb", "he"}, {"hin", "hi"}, {"hun", "hu"}, {"ice", "is"}, {"isl", "is"}, {"ind", "id"},
    {"ita", "it"}, {"jpn", "ja"}, {"kan", "kn"}, {"kaz", "kk"}, {"khm", "km"}, {"kor", "ko"},
    {"kur", "ku"}, {"lao", "lo"}, {"lat", "la"}, {"lav", "lv"}, {"lit", "lt"}, {"ltz", "lb"},
    {"mac", "mk"}, {"mkd", "mk"}, {"may", "ms"}, {"msa", "ms"}, {"mal", "ml"}, {"mlt", "mt"},
    {"mar", "mr"}, {"mon", "mn"}, {"nep", "ne"}, {"nor", "no"}, {"nob", "nb"}, {"nno", "nn"},
    {"per", "fa"}, {"fas", "fa"}, {"pol", "pl"}, {"por", "pt"}, {"pan", "pa"}, {"rum", "ro"},
    {"ron", "ro"}, {"rus", "ru"}, {"srp", "sr"}, {"sin", "si"}, {"slo", "sk"}, {"slk", "sk"},
    {"slv", "sl"}, {"som", "so"}, {"spa", "es"}, {"swa", "sw"}, {"swe", "sv"}, {"tgl", "tl"},
    {"tam", "ta"}, {"tel", "te"}, {"tha", "th"}, {"tib", "bo"}, {"bod", "bo"}, {"tur", "tr"},
    {"ukr", "uk"}, {"urd", "ur"}, {"uzb", "uz"}, {"vie", "vi"}, {"wel", "cy"}, {"cym", "cy"},
    {"yid", "yi"}, {"zul", "zu"}, {"fil", "tl"}, {"wln", "wa"}, {"bre", "br"}, {"cos", "co"},
};

// Every ISO 639-1 code, in order.
constexpr const char* kIso639_1[] = {
    "aa", "ab", "ae", "af", "ak", "am", "an", "ar", "as", "av", "ay", "az", "ba", "be", "bg", "bh",
    "bi", "bm", "bn", "bo", "br", "bs", "ca", "ce", "ch", "co", "cr", "cs", "cu", "cv", "cy", "da",
    "de", "dv", "dz", "ee", "el", "en", "eo", "es", "et", "eu", "fa", "ff", "fi", "fj", "fo", "fr",
    "fy", "ga", "gd", "gl", "gn", "gu", "gv", "ha", "he", "hi", "ho", "hr", "ht", "hu", "hy", "hz",
    "ia", "id", "ie", "ig", "ii", "ik", "io", "is", "it", "iu", "ja", "jv", "ka", "kg", "ki", "kj",
    "kk", "kl", "km", "kn", "ko", "kr", "ks", "ku", "kv", "kw", "ky", "la", "lb", "lg", "li", "ln",
    "lo", "lt", "lu", "lv", "mg", "mh", "mi", "mk", "ml", "mn", "mr", "ms", "mt", "my", "na", "nb",
    "nd", "ne", "ng", "nl", "nn", "no", "nr", "nv", "ny", "oc", "oj", "om", "or", "os", "pa", "pi",
    "pl", "ps", "pt", "qu", "rm", "rn", "ro", "ru", "rw", "sa", "sc", "sd", "se", "sg", "si", "sk",
    "sl", "sm", "sn", "so", "sq", "sr", "ss", "st", "su", "sv", "sw", "ta", "te", "tg", "th", "ti",
    "tk", "tl", "tn", "to", "tr", "ts", "tt", "tw", "ty", "ug", "uk", "ur", "uz", "ve", "vi", "vo",
    "wa", "wo", "xh", "yi", "yo", "za", "zh", "zu",
};

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

bool ToInt(const std::string& text, int* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < -1 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

std::string TwoLetterLanguage(const std::string& tag) {
  std::string code;
  for (char c : tag) {
    if (c == '-' || c == '_') break;
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code.size() == 2) return code;
  if (code.size() != 3) return "";
  for (const LanguagePair& l : kLanguages) {
    if (code == l.three) return l.two;
  }
  return "";
}

std::string LanguageCode(const std::string& text) {
  std::string trimmed;
  for (char c : text) {
    if (c != ' ') trimmed += c;
  }
  if (trimmed.size() != 2 && trimmed.size() != 3) return "";
  const std::string code = TwoLetterLanguage(trimmed);
  if (code.empty()) return "";
  const auto known = std::find_if(std::begin(kIso639_1), std::end(kIso639_1),
                                  [&](const char* c) { return code == c; });
  return known == std::end(kIso639_1) ? "" : code;
}

SourceTitle ParseSourceTitle(const std::string& listing) {
  SourceTitle title;
  std::stringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = SplitTabs(line);
    if (f.size() == 2 && f[0] == "title") {
      title.name = f[1];
    } else if (f.size() == 3 && f[0] == "chapter") {
      char* end = nullptr;
      const double start = std::strtod(f[1].c_str(), &end);
      if (f[1].empty() || *end != '\0' || !(start >= 0) ||
          (!title.chapters.empty() && start <= title.chapters.back().start)) {
        continue;
      }
      title.chapters.push_back({start, f[2] == "-" ? "" : f[2]});
    }
  }
  return title;
}

std::vector<SourceTrack> ParseTrackListing(const std::string& listing) {
  std::vector<SourceTrack> tracks;
  std::stringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = SplitTabs(line);
    SourceTrack t;
    if (f.size() == 5 && f[0] == "audio") {
      t.kind = SourceTrack::Kind::kAudio;
      if (!ToInt(f[1], &t.stream) || !ToInt(f[3], &t.channels)) continue;
    } else if (f.size() == 6 && f[0] == "subtitle") {
      t.kind = SourceTrack::Kind::kSubtitle;
      if (!ToInt(f[1], &t.stream) || (f[3] != "text" && f[3] != "bitmap")) continue;
      t.bitmap = f[3] == "bitmap";
      t.codec = f[5];
    } else {
      continue;
    }
    if (t.stream < 0) continue;
    t.language = TwoLetterLanguage(f[2]);
    t.is_default = f[4].find("default") != std::string::npos;
    t.forced = f[4].find("forced") != std::string::npos;
    tracks.push_back(t);
  }
  return tracks;
}

TitleAudioPlan PlanTitleAudio(const std::vector<std::vector<SourceTrack>>& tracks,
                              const std::vector<std::string>& names) {
  TitleAudioPlan plan;
  std::vector<std::vector<const SourceTrack*>> audio(tracks.size());
  size_t streams = 0;
  for (size_t f = 0; f < tracks.size(); ++f) {
    for (const SourceTrack& t : tracks[f]) {
      if (t.kind == SourceTrack::Kind::kAudio && audio[f].size() < kMaxAudioStreams) {
        audio[f].push_back(&t);
      }
    }
    streams = std::max(streams, audio[f].size());
  }
  if (tracks.empty()) return plan;
  const bool any_audio = streams > 0;
  // Without any audio the encoder writes one stereo silence stream as before.
  if (streams == 0) streams = 1;
  std::vector<int> channels(streams, 2);
  plan.languages.assign(streams, "");
  for (size_t k = 0; k < streams; ++k) {
    bool layout_known = false;
    for (const auto& file : audio) {
      if (k >= file.size()) continue;
      // Five channels or more are surround: 5.1 on the disc (down-mixed from 7.1).
      if (!layout_known) channels[k] = file[k]->channels >= 5 ? 6 : 2;
      layout_known = true;
      if (plan.languages[k].empty()) plan.languages[k] = file[k]->language;
    }
  }
  plan.total_kbps = 0;
  for (size_t k = 0; k < streams; ++k) {
    plan.total_kbps += k == 0 || channels[k] == 6 ? kAudioKbps : kExtraStereoKbps;
  }
  for (size_t f = 0; f < audio.size(); ++f) {
    std::vector<AudioStreamPlan> items;
    for (size_t k = 0; k < streams; ++k) {
      AudioStreamPlan item;
      item.channels = channels[k];
      item.kbps = k == 0 || channels[k] == 6 ? kAudioKbps : kExtraStereoKbps;
      if (k < audio[f].size()) {
        item.stream = audio[f][k]->stream;
      } else if (any_audio) {
        std::string name = f < names.size() ? names[f] : std::to_string(f + 1);
        plan.notes.push_back(name + " has no audio track " + std::to_string(k + 1) +
                             "; silence fills DVD audio stream " + std::to_string(k + 1));
      }
      items.push_back(item);
    }
    plan.per_file.push_back(items);
  }
  return plan;
}

}  // namespace vobrisk::jobs

namespace vobrisk::jobs {

int ApplySubtitlePlan(const TitleSubtitlePlan& plan, MovieBuilder& builder) {
  if (plan.languages.empty()) return 0;
  for (size_t k = 0; k < plan.languages.size(); ++k) {
    if (plan.languages[k].empty()) continue;
    int rc = builder.SetSubpictureLanguage(static_cast<int>(k), plan.languages[k]);
    if (rc != 0) return rc;
  }
  std::vector<uint32_t> colours;
  for (uint32_t rgb : quillonavs::kSubpicturePalette)
    colours.push_back(quillonavs::PaletteYCrCb(rgb));
  int rc = builder.SetSubpicturePalette(colours);
  if (rc == 0 && plan.shown >= 0) rc = builder.ShowSubpicture(plan.shown);
  return rc;
}

std::string NormalizedLanguageList(const std::string& text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (compact == "none") return compact;
  std::string list;
  std::stringstream in(compact);
  std::string item;
  while (std::getline(in, item, ',')) {
    std::string code = TwoLetterLanguage(item);
    if (code.empty()) return "";
    list += (list.empty() ? "" : ",") + code;
  }
  return list;
}

std::vector<SourceTrack> KeepTracks(const std::vector<SourceTrack>& tracks, SourceTrack::Kind kind,
                                    const std::string& languages) {
  std::vector<SourceTrack> kept;
  std::string wanted = "," + languages + ",";
  for (const SourceTrack& t : tracks) {
    if (t.kind != kind) continue;
    if (languages.empty() || (languages != "none" && !t.language.empty() &&
                              wanted.find("," + t.language + ",") != std::string::npos)) {
      kept.push_back(t);
    }
  }
  if (!kept.empty() || languages == "none") return kept;
  // Nothing in a listed language: a track that names no language may well be
  // the one wanted, and dropping it would leave the title silent.
  for (const SourceTrack& t : tracks) {
    if (t.kind == kind && t.language.empty()) kept.push_back(t);
  }
  return kept;
}

bool PickNames(const TrackPick& pick, const SourceTrack& track) {
  if (pick.audio != (track.kind == SourceTrack::Kind::kAudio)) return false;
  return track.file.empty() ? pick.file.empty() && pick.stream == track.stream
                            : pick.file == track.file;
}

std::vector<SourceTrack> ChosenTracks(const std::vector<SourceTrack>& tracks,
                                      const FileTrackChoice& choice) {
  std::vector<SourceTrack> kept;
  for (const SourceTrack& t : tracks) {
    const auto pick = std::find_if(choice.begin(), choice.end(),
                                   [&](const TrackPick& p) { return PickNames(p, t); });
    if (pick == choice.end() || !pick->keep) continue;
    kept.push_back(t);
    if (!pick->language.empty()) kept.back().language = pick->language;
  }
  return kept;
}

FileTrackChoice ChoiceFromLists(const std::vector<SourceTrack>& tracks,
                                const std::string& audio_languages,
                                const std::string& subtitle_languages) {
  const std::vector<SourceTrack> audio =
      KeepTracks(tracks, SourceTrack::Kind::kAudio, audio_languages);
  const std::vector<SourceTrack> subtitles =
      KeepTracks(tracks, SourceTrack::Kind::kSubtitle, subtitle_languages);
  FileTrackChoice choice;
  for (const SourceTrack& t : tracks) {
    TrackPick pick;
    pick.audio = t.kind == SourceTrack::Kind::kAudio;
    pick.stream = t.file.empty() ? t.stream : -1;
    pick.file = t.file;
    const std::vector<SourceTrack>& kept = pick.audio ? audio : subtitles;
    pick.keep = std::any_of(kept.begin(), kept.end(),
                            [&](const SourceTrack& k) { return PickNames(pick, k); });
    choice.push_back(pick);
  }
  return choice;
}

bool ListSourceTracks(EncoderCall& encoder, const std::string& source,
                      std::vector<SourceTrack>* tracks, SourceTitle* title) {
  std::string listing;
  if (encoder.ListTracks(source, &listing, nullptr) != 0) return false;
  *tracks = ParseTrackListing(listing);
  if (title != nullptr) *title = ParseSourceTitle(listing);
  for (SourceTrack& beside : SubtitleFilesBeside(source)) tracks->push_back(beside);
  return true;
}

std::vector<SourceTrack> TracksForDisc(const std::vector<SourceTrack>& all,
                                       const std::string& source, const TrackChoice& choice) {
  if (choice.file_tracks != nullptr) {
    const auto chosen = choice.file_tracks->find(source);
    if (chosen != choice.file_tracks->end()) return ChosenTracks(all, chosen->second);
  }
  std::vector<SourceTrack> kept =
      KeepTracks(all, SourceTrack::Kind::kAudio, choice.audio_languages);
  const std::vector<SourceTrack> subtitles =
      KeepTracks(all, SourceTrack::Kind::kSubtitle, choice.subtitle_languages);
  kept.insert(kept.end(), subtitles.begin(), subtitles.end());
  return kept;
}

namespace {

// What decides a file's DVD streams: per audio track its layout and language,
// per subtitle its language, in the file's order and within the DVD's limits.
std::string StreamLayout(const std::vector<SourceTrack>& tracks, bool burn_first) {
  std::string audio, subtitles;
  int audio_count = 0, subtitle_count = 0;
  bool skipped_burn = !burn_first;
  for (const SourceTrack& t : tracks) {
    if (t.kind == SourceTrack::Kind::kAudio) {
      if (++audio_count > kMaxAudioStreams) continue;
      audio += (t.channels >= 5 ? "6" : "2") + t.language + ",";
    } else if (!skipped_burn) {
      skipped_burn = true;  // drawn into the picture
    } else if (++subtitle_count <= kMaxSubpictureStreams) {
      subtitles += t.language + ",";
    }
  }
  // A file without sound gets one stereo stream of silence, as a stereo track
  // of no known language does.
  if (audio_count == 0) audio = "2,";
  return audio + "|" + subtitles;
}

}  // namespace

DiscTracks GroupDiscTracks(const std::vector<std::vector<SourceTrack>>& tracks,
                           const std::vector<std::string>& names, bool burn_first) {
  DiscTracks disc;
  std::vector<std::string> layouts;
  std::vector<std::vector<std::vector<SourceTrack>>> members;
  std::vector<std::vector<std::string>> member_names;
  for (size_t f = 0; f < tracks.size(); ++f) {
    const std::string layout = StreamLayout(tracks[f], burn_first);
    auto found = std::find(layouts.begin(), layouts.end(), layout);
    const size_t g = static_cast<size_t>(found - layouts.begin());
    if (found == layouts.end()) {
      layouts.push_back(layout);
      members.emplace_back();
      member_names.emplace_back();
    }
    disc.group_of.push_back(static_cast<int>(g));
    disc.place.push_back(static_cast<int>(members[g].size()));
    members[g].push_back(tracks[f]);
    member_names[g].push_back(f < names.size() ? names[f] : std::to_string(f + 1));
  }
  for (size_t g = 0; g < members.size(); ++g) {
    TitleTracks plan;
    plan.audio = PlanTitleAudio(members[g], member_names[g]);
    plan.subtitles = PlanTitleSubtitles(members[g], burn_first);
    disc.max_audio_kbps = std::max(disc.max_audio_kbps, plan.audio.total_kbps);
    disc.groups.push_back(plan);
  }
  return disc;
}

DiscTracks ListAndGroupTracks(EncoderCall& encoder, const std::vector<std::string>& sources,
                              const TrackChoice& choice) {
  std::vector<std::vector<SourceTrack>> tracks;
  std::vector<SourceTitle> titles;
  for (const std::string& source : sources) {
    std::vector<SourceTrack> all;
    titles.emplace_back();
    if (!ListSourceTracks(encoder, source, &all, &titles.back())) {
      DiscTracks unknown;
      unknown.groups.emplace_back();
      unknown.group_of.assign(sources.size(), 0);
      for (size_t i = 0; i < sources.size(); ++i) unknown.place.push_back(static_cast<int>(i));
      unknown.titles.resize(sources.size());
      return unknown;
    }
    tracks.push_back(TracksForDisc(all, source, choice));
  }
  DiscTracks disc = GroupDiscTracks(tracks, sources, choice.burn_first);
  disc.titles = std::move(titles);
  return disc;
}

std::vector<SourceTrack> SubtitleFilesBeside(const std::string& source) {
  std::vector<SourceTrack> found;
  size_t slash = source.rfind('/');
  std::string folder = slash == std::string::npos ? "." : source.substr(0, slash);
  std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  size_t dot = name.rfind('.');
  std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return found;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir)) names.push_back(e->d_name);
  closedir(dir);
  std::sort(names.begin(), names.end());
  auto exists = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  for (const std::string& n : names) {
    if (n.size() <= base.size() + 1 || n.compare(0, base.size() + 1, base + ".") != 0) continue;
    std::string rest = n.substr(base.size() + 1);  // "srt", "en.srt", "eng.forced.ass" ...
    size_t last = rest.rfind('.');
    std::string ext = last == std::string::npos ? rest : rest.substr(last + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != "srt" && ext != "ass" && ext != "ssa" && ext != "vtt" && ext != "idx") continue;
    if (ext == "idx" && !exists(n.substr(0, n.size() - 3) + "sub")) continue;
    SourceTrack t;
    t.kind = SourceTrack::Kind::kSubtitle;
    t.file = (folder.empty() ? "" : folder) + "/" + n;
    // A folder, pipe or device with a subtitle's name is no subtitle (and a
    // pipe would block whoever opens it).
    struct stat st;
    if (stat(t.file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    t.bitmap = ext == "idx";
    t.codec = ext;
    if (last != std::string::npos) {
      // The first name part that reads as a language, e.g. "en" of "en.forced".
      std::stringstream parts(rest.substr(0, last));
      std::string part;
      while (std::getline(parts, part, '.')) {
        if (part == "forced") t.forced = true;
        if (t.language.empty()) t.language = TwoLetterLanguage(part);
      }
    }
    found.push_back(t);
  }
  return found;
}

TitleSubtitlePlan PlanTitleSubtitles(const std::vector<std::vector<SourceTrack>>& tracks,
                                     bool burn_first) {
  TitleSubtitlePlan plan;
  std::vector<std::vector<const SourceTrack*>> subs(tracks.size());
  size_t streams = 0;
  for (size_t f = 0; f < tracks.size(); ++f) {
    for (const SourceTrack& t : tracks[f]) {
      if (t.kind == SourceTrack::Kind::kSubtitle) subs[f].push_back(&t);
    }
    if (burn_first) {
      SubtitlePlan burn;
      if (!subs[f].empty()) {
        burn.stream = subs[f][0]->file.empty() ? subs[f][0]->stream : -1;
        burn.file = subs[f][0]->file;
        subs[f].erase(subs[f].begin());
      }
      plan.burn.push_back(burn);
    }
    if (subs[f].size() > kMaxSubpictureStreams) subs[f].resize(kMaxSubpictureStreams);
    streams = std::max(streams, subs[f].size());
  }
  plan.languages.assign(streams, "");
  for (size_t k = 0; k < streams; ++k) {
    for (const auto& file : subs) {
      if (k < file.size() && plan.languages[k].empty()) plan.languages[k] = file[k]->language;
    }
  }
  // The first file decides what shows before the viewer chooses.
  if (!subs.empty()) {
    for (size_t k = 0; k < subs[0].size() && plan.shown < 0; ++k) {
      if (subs[0][k]->is_default || subs[0][k]->forced) plan.shown = static_cast<int>(k);
    }
  }
  for (const auto& file : subs) {
    std::vector<SubtitlePlan> items(streams);
    for (size_t k = 0; k < file.size(); ++k) {
      items[k].stream = file[k]->file.empty() ? file[k]->stream : -1;
      items[k].file = file[k]->file;
      items[k].forced = file[k]->forced;
    }
    plan.per_file.push_back(items);
  }
  return plan;
}

}  // namespace vobrisk::jobs
