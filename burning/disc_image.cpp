// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/disc_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace vobrisk::burning {
namespace {

constexpr std::uint32_t kSector = 2048;
constexpr std::uint32_t kAnchorSector = 256;
constexpr std::uint32_t kPartitionStart = 257;
constexpr std::uint32_t kMainVdsSector = 32;
constexpr std::uint32_t kReserveVdsSector = 48;
constexpr std::uint32_t kIntegritySector = 64;
// The longest extent a UDF allocation descriptor can hold that is a whole number
// of sectors (the length field has 30 bits).
constexpr std::uint64_t kMaxUdfExtent = 0x3FFFF800;
constexpr std::uint16_t kUdfRevision = 0x0102;

// Descriptor tag identifiers.
constexpr std::uint16_t kTagPvd = 1, kTagAnchor = 2, kTagIuvd = 4, kTagPd = 5, kTagLvd = 6,
                        kTagUsd = 7, kTagTerminator = 8, kTagLvid = 9, kTagFsd = 256, kTagFid = 257,
                        kTagFe = 261;

void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put64(unsigned char* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutBe16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v >> 8);
  p[1] = static_cast<unsigned char>(v);
}
void PutBe32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// ISO 9660 "both-byte orders" numbers.
void PutBoth16(unsigned char* p, std::uint16_t v) {
  Put16(p, v);
  PutBe16(p + 2, v);
}
void PutBoth32(unsigned char* p, std::uint32_t v) {
  Put32(p, v);
  PutBe32(p + 4, v);
}

}  // namespace

std::uint16_t DescriptorCrc(const unsigned char* data, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<std::uint16_t>(data[i] << 8);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                           : static_cast<std::uint16_t>(crc << 1);
    }
  }
  return crc;
}

namespace {

// Fills the 16-byte tag of a descriptor of `size` bytes whose body is complete.
void FinishTag(unsigned char* d, std::uint16_t id, std::uint32_t location, std::size_t size) {
  Put16(d, id);
  Put16(d + 2, 2);  // descriptor version of NSR02
  d[5] = 0;
  Put16(d + 6, 1);  // tag serial number
  Put16(d + 8, DescriptorCrc(d + 16, size - 16));
  Put16(d + 10, static_cast<std::uint16_t>(size - 16));
  Put32(d + 12, location);
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i) {
    if (i != 4) sum += d[i];
  }
  d[4] = static_cast<unsigned char>(sum);
}

void PutTimestamp(unsigned char* p, const VolumeIdentity& t) {
  Put16(p, 0x1000);  // local time, offset 0 from UTC
  Put16(p + 2, static_cast<std::uint16_t>(t.year));
  p[4] = static_cast<unsigned char>(t.month);
  p[5] = static_cast<unsigned char>(t.day);
  p[6] = static_cast<unsigned char>(t.hour);
  p[7] = static_cast<unsigned char>(t.minute);
  p[8] = static_cast<unsigned char>(t.second);
  p[9] = static_cast<unsigned char>(t.centisecond);
  p[10] = 0;
  p[11] = 0;
}

void PutRegid(unsigned char* p, const char* identifier, const unsigned char* suffix = nullptr) {
  std::memset(p, 0, 32);
  std::memcpy(p + 1, identifier, std::min<std::size_t>(23, std::strlen(identifier)));
  if (suffix != nullptr) std::memcpy(p + 24, suffix, 8);
}
// Domain and UDF identifier suffixes: UDF revision, then flags or OS class/id.
void PutUdfRegid(unsigned char* p, const char* identifier) {
  unsigned char suffix[8] = {0};
  Put16(suffix, kUdfRevision);
  PutRegid(p, identifier, suffix);
}
void PutImplementationRegid(unsigned char* p) {
  unsigned char suffix[8] = {0};
  suffix[0] = 4;  // OS class: UNIX
  PutRegid(p, "*Vobrisk", suffix);
}

void PutCharspec(unsigned char* p) {
  std::memset(p, 0, 64);
  std::memcpy(p + 1, "OSTA Compressed Unicode", 23);
}

std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
      } else {
        cp = (cp << 6) | (cc & 0x3F);
      }
    }
    if (!ok) {
      out.push_back(U'_');  // not UTF-8: keep the position, drop the byte
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string EncodeUtf8(const std::vector<char32_t>& cps) {
  std::string out;
  for (char32_t cp : cps) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Code points of the UDF label: 30 of 8 bits, or 15 of 16 bits when any
// character is beyond Latin-1 (outside the 16-bit range becomes _).
std::vector<char32_t> UdfLabelCodepoints(const std::string& label) {
  std::vector<char32_t> cps = DecodeUtf8(label);
  bool wide = false;
  for (char32_t& cp : cps) {
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = U'_';
    if (cp > 0xFF) wide = true;
  }
  cps.resize(std::min<std::size_t>(cps.size(), wide ? 15 : 30));
  return cps;
}

// A CS0 d-string field of `field` bytes (the last byte holds the used length).
void PutDstring(unsigned char* p, std::size_t field, const std::vector<char32_t>& cps) {
  std::memset(p, 0, field);
  if (cps.empty()) return;
  const bool wide = std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c > 0xFF; });
  std::size_t n = 1;
  p[0] = wide ? 16 : 8;
  for (char32_t cp : cps) {
    const std::size_t width = wide ? 2 : 1;
    if (n + width > field - 1) break;
    if (wide) {
      PutBe16(p + n, static_cast<std::uint16_t>(cp));
    } else {
      p[n] = static_cast<unsigned char>(cp);
    }
    n += width;
  }
  p[field - 1] = static_cast<unsigned char>(n);
}

std::vector<char32_t> Ascii(const std::string& s) {
  return std::vector<char32_t>(s.begin(), s.end());
}

std::string UpperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// ISO 9660 text field padded with blanks.
void PutIsoText(unsigned char* p, std::size_t field, const std::string& text) {
  std::memset(p, ' ', field);
  std::memcpy(p, text.data(), std::min(field, text.size()));
}

// a-characters: upper case letters, digits and a few marks; others become _.
std::string IsoACharacters(const std::string& text) {
  std::string out = UpperAscii(text);
  for (char& c : out) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          std::strchr(" _!\"%&'()*+,-./:;<=>?", c) != nullptr) ||
        c == '\0') {
      c = '_';
    }
  }
  return out;
}

void PutIsoDate17(unsigned char* p, const VolumeIdentity* t) {
  char text[40];
  if (t == nullptr) {
    std::memset(text, '0', 16);
  } else {
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%02d", t->year % 10000,
                  t->month % 100, t->day % 100, t->hour % 100, t->minute % 100, t->second % 100,
                  t->centisecond % 100);
  }
  std::memcpy(p, text, 16);
  p[16] = 0;  // offset from UTC in 15-minute steps
}

void PutIsoDate7(unsigned char* p, const VolumeIdentity& t) {
  p[0] = static_cast<unsigned char>(t.year - 1900);
  p[1] = static_cast<unsigned char>(t.month);
  p[2] = static_cast<unsigned char>(t.day);
  p[3] = static_cast<unsigned char>(t.hour);
  p[4] = static_cast<unsigned char>(t.minute);
  p[5] = static_cast<unsigned char>(t.second);
  p[6] = 0;
}

std::size_t IsoRecordSize(std::size_t id_size) { return 33 + id_size + (id_size % 2 == 0); }

void PutIsoRecord(unsigned char* p, std::uint32_t extent, std::uint32_t length, bool directory,
                  const std::string& id, const VolumeIdentity& t) {
  const std::size_t size = IsoRecordSize(id.size());
  std::memset(p, 0, size);
  p[0] = static_cast<unsigned char>(size);
  PutBoth32(p + 2, extent);
  PutBoth32(p + 10, length);
  PutIsoDate7(p + 18, t);
  p[25] = directory ? 2 : 0;
  PutBoth16(p + 28, 1);
  p[32] = static_cast<unsigned char>(id.size());
  std::memcpy(p + 33, id.data(), id.size());
}

// ISO 9660 order of file identifiers: name, then extension, blank padded.
bool IsoNameLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s, std::string& name, std::string& ext) {
    std::string base = s.substr(0, s.find(';'));
    const std::size_t dot = base.find('.');
    name = base.substr(0, dot);
    ext = dot == std::string::npos ? "" : base.substr(dot + 1);
  };
  auto padded_less = [](std::string x, std::string y) {
    const std::size_t n = std::max(x.size(), y.size());
    x.resize(n, ' ');
    y.resize(n, ' ');
    return x < y;
  };
  std::string an, ae, bn, be;
  split(a, an, ae);
  split(b, bn, be);
  if (an != bn) return padded_less(an, bn);
  return padded_less(ae, be);
}

std::uint32_t SectorsOf(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + kSector - 1) / kSector);
}

struct IsoEntry {
  std::string id;  // raw identifier bytes: "\0" for ".", "\1" for ".."
  std::uint32_t extent;
  std::uint32_t length;
  bool directory;
};

// Sectors a directory's records take (a record never crosses a sector).
std::uint32_t IsoDirectorySectors(const std::vector<IsoEntry>& entries) {
  std::uint32_t sectors = 1;
  std::size_t used = 0;
  for (const IsoEntry& e : entries) {
    const std::size_t size = IsoRecordSize(e.id.size());
    if (used + size > kSector) {
      ++sectors;
      used = 0;
    }
    used += size;
  }
  return sectors;
}

void PutIsoDirectory(unsigned char* p, const std::vector<IsoEntry>& entries,
                     const VolumeIdentity& t) {
  std::size_t pos = 0;
  for (const IsoEntry& e : entries) {
    const std::size_t size = IsoRecordSize(e.id.size());
    if (pos % kSector + size > kSector) pos = (pos / kSector + 1) * kSector;
    PutIsoRecord(p + pos, e.extent, e.length, e.directory, e.id, t);
    pos += size;
  }
}

std::size_t FidSize(std::size_t name_bytes) { return (38 + name_bytes + 3) / 4 * 4; }

struct UdfNode {
  std::uint32_t fe_lbn = 0;
  std::uint64_t unique_id = 0;
};

// One file identifier descriptor at `p`; `block` is the partition block holding
// its first byte.
std::size_t PutFid(unsigned char* p, std::uint32_t block, unsigned char characteristics,
                   const std::string& name, const UdfNode& target) {
  const std::size_t name_bytes = name.empty() ? 0 : name.size() + 1;
  const std::size_t size = FidSize(name_bytes);
  std::memset(p, 0, size);
  Put16(p + 16, 1);  // file version number
  p[18] = characteristics;
  p[19] = static_cast<unsigned char>(name_bytes);
  Put32(p + 20, kSector);  // ICB: one block
  Put32(p + 24, target.fe_lbn);
  Put16(p + 28, 0);
  Put32(p + 32, static_cast<std::uint32_t>(target.unique_id));  // UDF unique id
  Put16(p + 36, 0);
  if (!name.empty()) {
    p[38] = 8;
    std::memcpy(p + 39, name.data(), name.size());
  }
  FinishTag(p, kTagFid, block, size);
  return size;
}

constexpr unsigned char kFidDirectory = 0x02, kFidParent = 0x08;

struct DirFid {
  std::string name;
  bool directory;
  UdfNode node;
};

// A directory's file identifiers, starting with the parent entry, written from
// partition block `lbn` on. Returns their byte count (or only counts with p null).
std::size_t PutDirectoryFids(unsigned char* p, std::uint32_t lbn, const UdfNode& parent,
                             const std::vector<DirFid>& entries) {
  std::size_t pos = 0;
  auto put = [&](unsigned char ch, const std::string& name, const UdfNode& node) {
    const std::size_t name_bytes = name.empty() ? 0 : name.size() + 1;
    if (p != nullptr) {
      PutFid(p + pos, lbn + static_cast<std::uint32_t>(pos / kSector), ch, name, node);
    }
    pos += FidSize(name_bytes);
  };
  put(kFidDirectory | kFidParent, "", parent);
  for (const DirFid& e : entries) put(e.directory ? kFidDirectory : 0, e.name, e.node);
  return pos;
}

struct FeSpec {
  bool directory;
  std::uint16_t link_count;
  std::uint64_t length;
  std::uint32_t data_lbn;
  std::uint64_t unique_id;
};

void PutFileEntry(unsigned char* p, std::uint32_t lbn, const FeSpec& f, const VolumeIdentity& t) {
  std::memset(p, 0, kSector);
  // ICB tag: strategy 4, one entry, file type 4 directory / 5 file, short_ads.
  Put16(p + 20, 4);
  Put16(p + 24, 1);
  p[27] = f.directory ? 4 : 5;
  Put16(p + 34, 0);
  Put32(p + 36, 0xFFFFFFFF);  // uid: none
  Put32(p + 40, 0xFFFFFFFF);  // gid: none
  // Everyone reads; directories are also searchable.
  Put32(p + 44, f.directory ? 0x14A5 : 0x1084);
  Put16(p + 48, f.link_count);
  Put64(p + 56, f.length);
  Put64(p + 64, SectorsOf(f.length));
  PutTimestamp(p + 72, t);
  PutTimestamp(p + 84, t);
  PutTimestamp(p + 96, t);
  Put32(p + 108, 1);  // checkpoint
  PutImplementationRegid(p + 128);
  Put64(p + 160, f.unique_id);
  Put32(p + 168, 0);
  std::size_t ad = 176;
  std::uint64_t left = f.length;
  std::uint32_t lbn_next = f.data_lbn;
  while (left > 0) {
    const std::uint64_t part = std::min(left, kMaxUdfExtent);
    Put32(p + ad, static_cast<std::uint32_t>(part));
    Put32(p + ad + 4, lbn_next);
    ad += 8;
    lbn_next += SectorsOf(part);
    left -= part;
  }
  Put32(p + 172, static_cast<std::uint32_t>(ad - 176));
  FinishTag(p, kTagFe, lbn, ad);
}

}  // namespace

std::string IsoVolumeLabel(const std::string& label) {
  std::string out;
  for (char32_t cp : DecodeUtf8(label)) {
    char c = cp < 0x80 ? static_cast<char>(cp) : '_';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    out += c;
    if (out.size() == 32) break;
  }
  return out;
}

std::string UdfVolumeLabel(const std::string& label) {
  return EncodeUtf8(UdfLabelCodepoints(label));
}

namespace {

using FileExtent = DiscImage::FileExtent;

// The image's sectors while its builders write them.
struct Sectors {
  std::vector<unsigned char>& bytes;
  unsigned char* at(std::uint32_t s) { return bytes.data() + std::size_t{s} * kSector; }
  unsigned char* at_lbn(std::uint32_t l) { return at(kPartitionStart + l); }
};

// Where the UDF structures sit: the first blocks of the partition (numbers
// relative to it), before the ISO 9660 structures and the files.
struct UdfLayout {
  UdfNode root, audio, video;
  std::vector<UdfNode> files;
  std::uint32_t root_dir_lbn = 0, audio_dir_lbn = 0, video_dir_lbn = 0;
  std::size_t root_fid_bytes = 0, audio_fid_bytes = 0, video_fid_bytes = 0;
  std::vector<DirFid> root_fids, video_fids;
  std::uint64_t next_uid = 0;  // the next unique id, as the integrity descriptor records it
  std::uint32_t end_lbn = 0;   // the first block after them
};

UdfLayout LayOutUdf(const std::vector<FileExtent>& files, const std::string& audio_name,
                    const std::string& video_name) {
  // UDF nodes and their unique ids: root 0, then 16 and up (1-15 are reserved).
  UdfLayout u;
  const std::size_t n = files.size();
  u.files.resize(n);
  std::uint32_t lbn = 2;  // 0 file set descriptor, 1 its terminator
  u.root = {lbn++, 0};
  u.root_dir_lbn = lbn;
  std::uint64_t next_uid = 16;
  u.audio.unique_id = next_uid++;
  u.video.unique_id = next_uid++;
  u.root_fids = {{audio_name, true, u.audio}, {video_name, true, u.video}};
  u.root_fid_bytes = PutDirectoryFids(nullptr, 0, u.root, u.root_fids);
  lbn += SectorsOf(u.root_fid_bytes);
  u.audio.fe_lbn = lbn++;
  u.audio_dir_lbn = lbn;
  u.audio_fid_bytes = PutDirectoryFids(nullptr, 0, u.root, {});
  lbn += SectorsOf(u.audio_fid_bytes);
  u.video.fe_lbn = lbn++;
  u.video_dir_lbn = lbn;
  for (std::size_t i = 0; i < n; ++i) {
    u.files[i].unique_id = next_uid++;
    u.video_fids.push_back({files[i].disc_name, false, u.files[i]});
  }
  u.video_fid_bytes = PutDirectoryFids(nullptr, 0, u.root, u.video_fids);
  lbn += SectorsOf(u.video_fid_bytes);
  for (std::size_t i = 0; i < n; ++i) {
    u.files[i].fe_lbn = lbn++;
    u.video_fids[i].node = u.files[i];
  }
  u.root_fids = {{audio_name, true, u.audio}, {video_name, true, u.video}};
  u.next_uid = next_uid;
  u.end_lbn = lbn;
  return u;
}

// Where the ISO 9660 structures sit: after the UDF ones in the partition, the
// path tables, then the directories.
struct IsoLayout {
  std::uint32_t l_path = 0, m_path = 0;
  std::uint32_t iso_root = 0, iso_audio = 0, iso_video = 0;
  std::uint32_t iso_video_sectors = 0;
  std::vector<IsoEntry> video_entries;  // the files' extents once PlaceIsoFiles ran
  std::vector<std::size_t> order;       // indexes of the files in ISO name order
  std::uint32_t end_sector = 0;         // the first sector after them
};

IsoLayout LayOutIso(const std::vector<FileExtent>& files, std::uint32_t sector) {
  IsoLayout l;
  const std::size_t n = files.size();
  l.l_path = sector++;
  l.m_path = sector++;
  l.iso_root = sector++;
  l.iso_audio = sector++;
  l.iso_video = sector;
  l.video_entries = {{std::string(1, '\0'), l.iso_video, 0, true},
                     {std::string(1, '\1'), l.iso_root, kSector, true}};
  l.order.resize(n);
  for (std::size_t i = 0; i < n; ++i) l.order[i] = i;
  std::stable_sort(l.order.begin(), l.order.end(), [&](std::size_t a, std::size_t b) {
    return IsoNameLess(files[a].disc_name, files[b].disc_name);
  });
  for (std::size_t i : l.order) l.video_entries.push_back({files[i].disc_name + ";1", 0, 0, false});
  l.iso_video_sectors = IsoDirectorySectors(l.video_entries);
  l.end_sector = sector + l.iso_video_sectors;
  return l;
}

// The files' extents in VIDEO_TS's directory, once their sectors are known.
void PlaceIsoFiles(const std::vector<FileExtent>& files, IsoLayout* l) {
  l->video_entries[0].length = l->iso_video_sectors * kSector;
  for (std::size_t k = 0; k < files.size(); ++k) {
    const FileExtent& f = files[l->order[k]];
    l->video_entries[k + 2].extent = f.sector;
    l->video_entries[k + 2].length = static_cast<std::uint32_t>(f.size);
  }
}

// The ISO 9660 bridge: primary volume descriptor, terminator, path tables and
// the three directories.
void WriteIso(Sectors& sectors, const IsoLayout& l, const std::string& audio_name,
              const std::string& video_name, const std::string& iso_label,
              std::uint32_t total_sectors, const VolumeIdentity& identity) {
  const VolumeIdentity& t = identity;
  auto at = [&](std::uint32_t s) { return sectors.at(s); };
  const std::uint32_t l_path = l.l_path, m_path = l.m_path;
  const std::uint32_t iso_root = l.iso_root, iso_audio = l.iso_audio, iso_video = l.iso_video;
  const std::vector<IsoEntry>& video_entries = l.video_entries;
  const std::vector<IsoEntry> root_entries = {
      {std::string(1, '\0'), iso_root, kSector, true},
      {std::string(1, '\1'), iso_root, kSector, true},
      {audio_name, iso_audio, kSector, true},
      {video_name, iso_video, l.iso_video_sectors * kSector, true}};
  const std::vector<IsoEntry> audio_entries = {{std::string(1, '\0'), iso_audio, kSector, true},
                                               {std::string(1, '\1'), iso_root, kSector, true}};

  // ISO 9660 primary volume descriptor and terminator.
  {
    unsigned char* p = at(16);
    p[0] = 1;
    std::memcpy(p + 1, "CD001", 5);
    p[6] = 1;
    PutIsoText(p + 8, 32, "");
    PutIsoText(p + 40, 32, iso_label);
    PutBoth32(p + 80, total_sectors);
    PutBoth16(p + 120, 1);
    PutBoth16(p + 124, 1);
    PutBoth16(p + 128, static_cast<std::uint16_t>(kSector));
    const std::uint32_t path_table_size =
        10 + 8 + static_cast<std::uint32_t>(audio_name.size() + audio_name.size() % 2) + 8 +
        static_cast<std::uint32_t>(video_name.size() + video_name.size() % 2);
    PutBoth32(p + 132, path_table_size);
    Put32(p + 140, l_path);
    PutBe32(p + 148, m_path);
    PutIsoRecord(p + 156, iso_root, kSector, true, std::string(1, '\0'), t);
    PutIsoText(p + 190, 128, "");
    PutIsoText(p + 318, 128, IsoACharacters(identity.publisher));
    PutIsoText(p + 446, 128, "");
    PutIsoText(p + 574, 128, IsoACharacters(identity.application));
    PutIsoText(p + 702, 37, "");
    PutIsoText(p + 739, 37, "");
    PutIsoText(p + 776, 37, "");
    PutIsoDate17(p + 813, &t);
    PutIsoDate17(p + 830, &t);
    PutIsoDate17(p + 847, nullptr);
    PutIsoDate17(p + 864, nullptr);
    p[881] = 1;
    unsigned char* term = at(17);
    term[0] = 255;
    std::memcpy(term + 1, "CD001", 5);
    term[6] = 1;
    // Path tables: root, then its two directories in name order.
    auto put_path_table = [&](unsigned char* q, bool big_endian) {
      struct Row {
        std::string id;
        std::uint32_t extent;
      };
      const Row rows[] = {
          {std::string(1, '\0'), iso_root}, {audio_name, iso_audio}, {video_name, iso_video}};
      std::size_t pos = 0;
      for (const Row& r : rows) {
        q[pos] = static_cast<unsigned char>(r.id.size());
        q[pos + 1] = 0;
        if (big_endian) {
          PutBe32(q + pos + 2, r.extent);
          PutBe16(q + pos + 6, 1);
        } else {
          Put32(q + pos + 2, r.extent);
          Put16(q + pos + 6, 1);
        }
        std::memcpy(q + pos + 8, r.id.data(), r.id.size());
        pos += 8 + r.id.size() + r.id.size() % 2;
      }
    };
    put_path_table(at(l_path), false);
    put_path_table(at(m_path), true);
    PutIsoDirectory(at(iso_root), root_entries, t);
    PutIsoDirectory(at(iso_audio), audio_entries, t);
    PutIsoDirectory(at(iso_video), video_entries, t);
  }
}

// The UDF volume: recognition sequence, volume descriptor sequences, integrity
// descriptor and both anchors (the last one into *last_anchor).
void WriteUdfVolume(Sectors& sectors, std::vector<unsigned char>* last_anchor, const UdfLayout& u,
                    std::size_t file_count, const std::vector<char32_t>& udf_label,
                    const std::string& udf_label_text, std::uint32_t data_end,
                    const VolumeIdentity& identity) {
  const VolumeIdentity& t = identity;
  auto at = [&](std::uint32_t s) { return sectors.at(s); };
  const std::size_t n = file_count;
  const std::uint32_t partition_length = data_end - kPartitionStart;
  const std::uint64_t next_uid = u.next_uid;

  // UDF volume recognition sequence.
  const char* vsd[] = {"BEA01", "NSR02", "TEA01"};
  for (int i = 0; i < 3; ++i) {
    unsigned char* p = at(18 + i);
    p[0] = 0;
    std::memcpy(p + 1, vsd[i], 5);
    p[6] = 1;
  }

  // Volume descriptor sequences, main and reserve.
  for (std::uint32_t base : {kMainVdsSector, kReserveVdsSector}) {
    std::uint32_t s = base;
    {  // primary volume descriptor
      unsigned char* p = at(s);
      Put32(p + 16, 1);
      Put32(p + 20, 0);
      PutDstring(p + 24, 32, udf_label);
      Put16(p + 56, 1);
      Put16(p + 58, 1);
      Put16(p + 60, 2);
      Put16(p + 62, 2);
      Put32(p + 64, 1);
      Put32(p + 68, 1);
      // The volume set identifier starts with 16 hex digits unique to the set.
      std::tm tm{};
      tm.tm_year = t.year - 1900;
      tm.tm_mon = t.month - 1;
      tm.tm_mday = t.day;
      tm.tm_hour = t.hour;
      tm.tm_min = t.minute;
      tm.tm_sec = t.second;
      const std::uint32_t when = static_cast<std::uint32_t>(timegm(&tm));
      char set_id[32];
      std::snprintf(set_id, sizeof set_id, "%08X%08X", when,
                    static_cast<unsigned>(
                        DescriptorCrc(reinterpret_cast<const unsigned char*>(udf_label_text.data()),
                                      udf_label_text.size())));
      PutDstring(p + 72, 128, Ascii(set_id));
      PutCharspec(p + 200);
      PutCharspec(p + 264);
      PutRegid(p + 344, ("*" + identity.application).c_str());
      PutTimestamp(p + 376, t);
      PutImplementationRegid(p + 388);
      FinishTag(p, kTagPvd, s, 512);
      ++s;
    }
    {  // implementation use volume descriptor
      unsigned char* p = at(s);
      Put32(p + 16, 2);
      PutUdfRegid(p + 20, "*UDF LV Info");
      PutCharspec(p + 52);
      PutDstring(p + 116, 128, udf_label);
      PutDstring(p + 244, 36, Ascii(identity.publisher));
      PutDstring(p + 280, 36, Ascii(identity.application));
      PutImplementationRegid(p + 352);
      FinishTag(p, kTagIuvd, s, 512);
      ++s;
    }
    {  // partition descriptor
      unsigned char* p = at(s);
      Put32(p + 16, 3);
      Put16(p + 20, 1);  // allocated
      Put16(p + 22, 0);
      PutRegid(p + 24, "+NSR02");
      Put32(p + 184, 1);  // read only
      Put32(p + 188, kPartitionStart);
      Put32(p + 192, partition_length);
      PutImplementationRegid(p + 196);
      FinishTag(p, kTagPd, s, 512);
      ++s;
    }
    {  // logical volume descriptor
      unsigned char* p = at(s);
      Put32(p + 16, 4);
      PutCharspec(p + 20);
      PutDstring(p + 84, 128, udf_label);
      Put32(p + 212, kSector);
      PutUdfRegid(p + 216, "*OSTA UDF Compliant");
      Put32(p + 248, kSector);  // file set descriptor: block 0 of partition 0
      Put32(p + 252, 0);
      Put16(p + 256, 0);
      Put32(p + 264, 6);
      Put32(p + 268, 1);
      PutImplementationRegid(p + 272);
      Put32(p + 432, 2 * kSector);
      Put32(p + 436, kIntegritySector);
      p[440] = 1;  // type 1 partition map
      p[441] = 6;
      Put16(p + 442, 1);
      Put16(p + 444, 0);
      FinishTag(p, kTagLvd, s, 446);
      ++s;
    }
    {  // unallocated space descriptor: none
      unsigned char* p = at(s);
      Put32(p + 16, 5);
      Put32(p + 20, 0);
      FinishTag(p, kTagUsd, s, 24);
      ++s;
    }
    FinishTag(at(s), kTagTerminator, s, 512);
  }

  {  // logical volume integrity descriptor, closed, and its terminator
    unsigned char* p = at(kIntegritySector);
    PutTimestamp(p + 16, t);
    Put32(p + 28, 1);
    Put64(p + 40, next_uid);
    Put32(p + 72, 1);
    Put32(p + 76, 46);
    Put32(p + 80, 0);  // free space
    Put32(p + 84, partition_length);
    PutImplementationRegid(p + 88);
    Put32(p + 120, static_cast<std::uint32_t>(n));
    Put32(p + 124, 3);
    Put16(p + 128, kUdfRevision);
    Put16(p + 130, kUdfRevision);
    Put16(p + 132, kUdfRevision);
    FinishTag(p, kTagLvid, kIntegritySector, 134);
    FinishTag(at(kIntegritySector + 1), kTagTerminator, kIntegritySector + 1, 512);
  }

  auto put_anchor = [&](unsigned char* p, std::uint32_t s) {
    std::memset(p, 0, kSector);
    Put32(p + 16, 16 * kSector);
    Put32(p + 20, kMainVdsSector);
    Put32(p + 24, 16 * kSector);
    Put32(p + 28, kReserveVdsSector);
    FinishTag(p, kTagAnchor, s, 512);
  };
  put_anchor(at(kAnchorSector), kAnchorSector);
  last_anchor->assign(kSector, 0);
  put_anchor(last_anchor->data(), data_end);
}

// The UDF file tree: file set descriptor, directories and file entries.
void WriteUdfFiles(Sectors& sectors, const UdfLayout& u, const std::vector<FileExtent>& files,
                   const std::vector<char32_t>& udf_label, const VolumeIdentity& identity) {
  const VolumeIdentity& t = identity;
  auto at_lbn = [&](std::uint32_t l) { return sectors.at_lbn(l); };
  const std::size_t n = files.size();
  const UdfNode &root_node = u.root, &audio_node = u.audio, &video_node = u.video;
  const std::vector<UdfNode>& file_nodes = u.files;

  {  // file set descriptor and its terminator
    unsigned char* p = at_lbn(0);
    PutTimestamp(p + 16, t);
    Put16(p + 28, 3);
    Put16(p + 30, 3);
    Put32(p + 32, 1);
    Put32(p + 36, 1);
    PutCharspec(p + 48);
    PutDstring(p + 112, 128, udf_label);
    PutCharspec(p + 240);
    PutDstring(p + 304, 32, udf_label);
    Put32(p + 400, kSector);
    Put32(p + 404, root_node.fe_lbn);
    PutUdfRegid(p + 416, "*OSTA UDF Compliant");
    FinishTag(p, kTagFsd, 0, 512);
    FinishTag(at_lbn(1), kTagTerminator, 1, 512);
  }

  // Directories and files. The root is named by its own parent entry and by the
  // parent entries of its two directories.
  PutFileEntry(at_lbn(root_node.fe_lbn), root_node.fe_lbn,
               {true, 3, u.root_fid_bytes, u.root_dir_lbn, root_node.unique_id}, t);
  PutDirectoryFids(at_lbn(u.root_dir_lbn), u.root_dir_lbn, root_node, u.root_fids);
  PutFileEntry(at_lbn(audio_node.fe_lbn), audio_node.fe_lbn,
               {true, 1, u.audio_fid_bytes, u.audio_dir_lbn, audio_node.unique_id}, t);
  PutDirectoryFids(at_lbn(u.audio_dir_lbn), u.audio_dir_lbn, root_node, {});
  PutFileEntry(at_lbn(video_node.fe_lbn), video_node.fe_lbn,
               {true, 1, u.video_fid_bytes, u.video_dir_lbn, video_node.unique_id}, t);
  PutDirectoryFids(at_lbn(u.video_dir_lbn), u.video_dir_lbn, root_node, u.video_fids);
  for (std::size_t i = 0; i < n; ++i) {
    const FileExtent& f = files[i];
    PutFileEntry(at_lbn(file_nodes[i].fe_lbn), file_nodes[i].fe_lbn,
                 {false, 1, f.size, f.sector - kPartitionStart, file_nodes[i].unique_id}, t);
  }
}

}  // namespace

std::unique_ptr<DiscImage> DiscImage::Create(const TreeItem& root, const TreeItem& video_ts,
                                             const TreeItem& audio_ts,
                                             const VolumeIdentity& identity, std::string* error) {
  std::unique_ptr<DiscImage> image(new DiscImage);
  for (const TreeItem* item : video_ts.children) {
    if (item->directory) {
      *error = "VIDEO_TS may hold files only";
      return nullptr;
    }
    if (item->size > 0xFFFFFFFFull) {
      *error = "File " + item->path + " is too large for a DVD file system";
      return nullptr;
    }
    FileExtent f;
    f.disc_name = UpperAscii(item->name);
    f.disk_path = item->disk_path.empty() ? item->path : item->disk_path;
    f.size = item->size;
    image->files_.push_back(f);
  }
  const std::vector<char32_t> udf_label = UdfLabelCodepoints(identity.label);
  image->udf_label_ = EncodeUtf8(udf_label);
  image->iso_label_ = IsoVolumeLabel(identity.label);
  const std::string video_name = UpperAscii(video_ts.name);
  const std::string audio_name = UpperAscii(audio_ts.name);
  if (video_ts.parent != &root || audio_ts.parent != &root || !audio_ts.children.empty()) {
    *error = "The disc tree must be a root holding VIDEO_TS and an empty AUDIO_TS";
    return nullptr;
  }

  const UdfLayout udf = LayOutUdf(image->files_, audio_name, video_name);
  IsoLayout iso = LayOutIso(image->files_, kPartitionStart + udf.end_lbn);
  // File data: contiguous, in tree order.
  std::uint32_t sector = iso.end_sector;
  image->data_start_ = sector;
  for (FileExtent& f : image->files_) {
    f.sector = sector;
    sector += SectorsOf(f.size);
  }
  const std::uint32_t data_end = sector;
  image->total_sectors_ = data_end + 1;  // the second anchor
  PlaceIsoFiles(image->files_, &iso);

  image->metadata_.assign(std::size_t{image->data_start_} * kSector, 0);
  Sectors sectors{image->metadata_};
  WriteIso(sectors, iso, audio_name, video_name, image->iso_label_, image->total_sectors_,
           identity);
  WriteUdfVolume(sectors, &image->anchor_, udf, image->files_.size(), udf_label, image->udf_label_,
                 data_end, identity);
  WriteUdfFiles(sectors, udf, image->files_, udf_label, identity);
  return image;
}

DiscImage::~DiscImage() {
  if (open_fd_ >= 0) ::close(open_fd_);
}

bool DiscImage::ReadFileBytes(std::size_t index, std::uint64_t offset, unsigned char* buffer,
                              std::size_t size) {
  const FileExtent& f = files_[index];
  if (open_fd_ < 0 || open_index_ != index) {
    if (open_fd_ >= 0) ::close(open_fd_);
    open_fd_ = ::open(f.disk_path.c_str(), O_RDONLY | O_CLOEXEC);
    open_index_ = index;
    if (open_fd_ < 0) {
      error_ = "Cannot open " + f.disk_path + ": " + std::strerror(errno);
      return false;
    }
    struct stat st {};
    if (::fstat(open_fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != f.size) {
      // The disc was laid out for the old size: writing it would break the disc.
      error_ = "File " + f.disk_path + " changed size since the disc was laid out";
      ::close(open_fd_);
      open_fd_ = -1;
      return false;
    }
    ::posix_fadvise(open_fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  while (size > 0) {
    const ssize_t got = ::pread(open_fd_, buffer, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      error_ = "Cannot read " + f.disk_path +
               (got < 0 ? std::string(": ") + std::strerror(errno) : ": file got shorter");
      return false;
    }
    buffer += got;
    offset += static_cast<std::uint64_t>(got);
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

long long DiscImage::Read(std::uint64_t offset, unsigned char* buffer, std::size_t size) {
  const std::uint64_t total = SizeBytes();
  if (offset >= total) return 0;
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, total - offset));
  std::size_t done = 0;
  const std::uint64_t data_begin = std::uint64_t{data_start_} * kSector;
  const std::uint64_t data_end = total - kSector;
  while (done < size) {
    const std::uint64_t pos = offset + done;
    std::size_t chunk = size - done;
    if (pos < data_begin) {
      chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, data_begin - pos));
      std::memcpy(buffer + done, metadata_.data() + pos, chunk);
    } else if (pos >= data_end) {
      std::memcpy(buffer + done, anchor_.data() + (pos - data_end), chunk);
    } else {
      // The last file whose data starts at or before pos (empty files take no
      // sector, so skip back over any that share a start).
      const std::uint32_t sec = static_cast<std::uint32_t>(pos / kSector);
      auto it = std::upper_bound(files_.begin(), files_.end(), sec,
                                 [](std::uint32_t s, const FileExtent& f) { return s < f.sector; });
      std::size_t index = static_cast<std::size_t>(it - files_.begin()) - 1;
      const FileExtent& f = files_[index];
      const std::uint64_t start = std::uint64_t{f.sector} * kSector;
      const std::uint64_t span = std::uint64_t{SectorsOf(f.size)} * kSector;
      chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, start + span - pos));
      const std::uint64_t in_file = pos - start;
      std::size_t from_file = 0;
      if (in_file < f.size) {
        from_file = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, f.size - in_file));
        if (!ReadFileBytes(index, in_file, buffer + done, from_file)) return -1;
      }
      std::memset(buffer + done + from_file, 0, chunk - from_file);
    }
    done += chunk;
  }
  return static_cast<long long>(done);
}

}  // namespace vobrisk::burning
