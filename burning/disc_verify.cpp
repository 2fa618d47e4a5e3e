// SPDX-License-Identifier: GPL-3.0-or-later
#include "burning/disc_verify.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "burning/disc_image.h"

namespace vobrisk::burning {
namespace {

// Checks a written disc against its movie folder, from the file system structures down to single
// bytes. VerifyDisc has UdfReader and IsoReader list VIDEO_TS, both taking whole sectors through
// one SectorReader, then holds each listing against the expected names and sizes, and only after
// that lets FileComparer compare contents. The first problem ends the check and its text goes into
// the result. The order matters: the byte comparison looks files up without checking because both
// listings have passed, and the last test needs the volume size the ISO 9660 pass has read.
// RecorderReader and ImageFileReader supply the disc's bytes.
constexpr std::uint32_t kSector = 2048;
// 512 whole sectors: stepping through an extent by this much keeps every disc offset a multiple of
// 2048, which DiscReader requires.
constexpr std::size_t kChunk = 1 << 20;  // bytes compared at a time

std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not run
// into the sign bit of an int.
std::uint32_t Get32(const unsigned char* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
std::uint64_t Get64(const unsigned char* p) {
  return std::uint64_t{Get32(p)} | std::uint64_t{Get32(p + 4)} << 32;
}

// Where a file's bytes lie: runs of whole sectors, in order.
struct Extent {
  // Counted from the start of the disc in both file systems; the UDF side adds its partition start
  // before storing it.
  std::uint64_t sector = 0;
  // The exact length, not rounded: 5000 bytes stay 5000 here although they take three sectors, and
  // whoever reads them rounds up.
  std::uint64_t bytes = 0;
  // VerifyDisc uses this to see that both file systems point at the same data, which then needs
  // only one comparison.
  bool operator==(const Extent&) const = default;
};
using Extents = std::vector<Extent>;

// A file as one file system lists it.
struct ListedFile {
  std::uint64_t size = 0;
  Extents extents;
};
using Listing = std::map<std::string, ListedFile>;

// Reads whole sectors; fails with the reason when the disc cannot give them.
class SectorReader {
 public:
  explicit SectorReader(const DiscReader& read) : read_(read) {}

  // All or nothing: anything but the full count is a failure. A short read names the first sector
  // that did not come whole, so 4096 bytes of a read at sector 300 give sector 302. `what` only
  // serves the message.
  bool Read(std::uint64_t sector, std::size_t count, std::vector<unsigned char>& out,
            std::string* problem, const std::string& what) {
    out.assign(count * kSector, 0);
    std::string error;
    const long long got = read_(sector * kSector, out.data(), out.size(), &error);
    if (got == static_cast<long long>(out.size())) return true;
    if (got < 0) {
      *problem = "The disc cannot be read at sector " + std::to_string(sector) + " (" + what + ")" +
                 (error.empty() ? "" : ": " + error);
    } else {
      *problem = "The disc ends before sector " +
                 std::to_string(sector + static_cast<std::uint64_t>(got) / kSector) +
                 ", which holds " + what;
    }
    return false;
  }

 private:
  const DiscReader& read_;
};

// The 16-byte tag of a UDF descriptor: its identifier, checksum, CRC and location.
bool GoodTag(const unsigned char* d, std::size_t room, std::uint16_t id, std::uint32_t location) {
  if (Get16(d) != id) return false;
  // The checksum is the sum of the tag's 16 bytes modulo 256, leaving out byte 4, where the
  // checksum itself is stored.
  unsigned sum = 0;
  for (int i = 0; i < 16; ++i) {
    if (i != 4) sum += d[i];
  }
  if (static_cast<unsigned char>(sum) != d[4]) return false;
  const std::uint16_t crc_length = Get16(d + 10);
  // The length comes from the disc, so it is held against `room` first; the CRC must not run past
  // the buffer.
  if (16u + crc_length > room || DescriptorCrc(d + 16, crc_length) != Get16(d + 8)) return false;
  // A descriptor records its own block number, so one that is intact but lies in the wrong place
  // fails here.
  return Get32(d + 12) == location;
}

// The first byte gives the width of the characters: 8 for one byte each, 16 for two bytes, high
// byte first. Thus 10 00 56 00 4F (hex) becomes "VO". Two-byte characters outside ASCII turn into
// '?', and any other width gives an empty name, so such files cannot match an expected one.
std::string UdfName(const unsigned char* p, std::size_t length) {
  if (length == 0) return "";
  std::string out;
  if (p[0] == 8) {
    out.assign(reinterpret_cast<const char*>(p + 1), length - 1);
  } else if (p[0] == 16) {
    for (std::size_t i = 1; i + 1 < length; i += 2) {
      const unsigned c = unsigned{p[i]} << 8 | p[i + 1];
      out += c < 0x80 ? static_cast<char>(c) : '?';
    }
  }
  return out;
}

class UdfReader {
 public:
  UdfReader(SectorReader& reader, std::string* problem) : reader_(reader), problem_(problem) {}

  // The files of VIDEO_TS; false with the problem set.
  bool ListVideoTs(Listing& listing) {
    std::vector<unsigned char> s;
    if (!reader_.Read(256, 1, s, problem_, "the UDF anchor at sector 256")) return false;
    if (!GoodTag(s.data(), kSector, 2, 256)) return Bad("the UDF anchor at sector 256 is damaged");
    // The anchor gives the length in bytes and the first sector of the volume descriptor sequence.
    const std::uint32_t vds_sectors = Get32(s.data() + 16) / kSector;
    const std::uint32_t vds = Get32(s.data() + 20);
    bool have_partition = false, have_volume = false;
    std::uint32_t fsd_lbn = 0;
    // The length is read from the disc, so the walk is capped at 64 sectors; normally the
    // terminating descriptor (8) ends it sooner.
    for (std::uint32_t i = 0; i < vds_sectors && i < 64; ++i) {
      if (!reader_.Read(vds + i, 1, s, problem_, "the UDF volume descriptors")) return false;
      const std::uint16_t id = Get16(s.data());
      if (id == 8) break;
      // The tag is checked against its own identifier: every kind of descriptor may stand here,
      // but checksum, CRC and location must be right even for those that are then ignored.
      if (!GoodTag(s.data(), kSector, id, vds + i)) {
        return Bad("the UDF volume descriptor at sector " + std::to_string(vds + i) +
                   " is damaged");
      }
      if (id == 5) {
        partition_start_ = Get32(s.data() + 188);
        have_partition = true;
      } else if (id == 6) {
        // A block number within the partition, not a disc sector. It is kept until the loop ends
        // because the partition descriptor may come after this one.
        fsd_lbn = Get32(s.data() + 252);
        have_volume = true;
      }
    }
    if (!have_partition || !have_volume) return Bad("the UDF volume has no partition or volume");
    if (!ReadBlock(fsd_lbn, 256, s, "the UDF file set descriptor")) return false;
    ListedFile root;
    if (!Entry(Get32(s.data() + 404), "the UDF root directory", root)) return false;
    std::map<std::string, std::pair<bool, std::uint32_t>> top;
    if (!Directory(root, "the UDF root directory", top)) return false;
    // AUDIO_TS only has to exist as a folder; its contents are not looked at.
    for (const char* name : {"VIDEO_TS", "AUDIO_TS"}) {
      auto it = top.find(name);
      if (it == top.end() || !it->second.first) {
        return Bad(std::string("the UDF file system has no folder ") + name);
      }
    }
    ListedFile video;
    if (!Entry(top["VIDEO_TS"].second, "the UDF folder VIDEO_TS", video)) return false;
    std::map<std::string, std::pair<bool, std::uint32_t>> names;
    if (!Directory(video, "the UDF folder VIDEO_TS", names)) return false;
    for (const auto& [name, node] : names) {
      ListedFile file;
      if (node.first) return Bad("the UDF folder VIDEO_TS holds a folder " + name);
      if (!Entry(node.second, "the UDF entry of VIDEO_TS/" + name, file)) return false;
      listing[name] = file;
    }
    return true;
  }

 private:
  bool Bad(const std::string& what) {
    *problem_ = "The disc does not verify: " + what;
    return false;
  }

  bool ReadBlock(std::uint32_t lbn, std::uint16_t id, std::vector<unsigned char>& s,
                 const std::string& what) {
    // Block numbers count from the partition start, while the tag holds the block number itself.
    // With a partition at 257, block 3 is read from sector 260 and its tag must say 3. ListVideoTs
    // therefore has to find the partition before anything calls this.
    if (!reader_.Read(std::uint64_t{partition_start_} + lbn, 1, s, problem_, what)) return false;
    if (!GoodTag(s.data(), kSector, id, lbn)) return Bad(what + " is damaged");
    return true;
  }

  // A file entry: its length and where its data lies.
  bool Entry(std::uint32_t lbn, const std::string& what, ListedFile& file) {
    std::vector<unsigned char> s;
    if (!ReadBlock(lbn, 261, s, what)) return false;
    file.size = Get64(s.data() + 56);
    const std::uint32_t ea = Get32(s.data() + 168);
    const std::uint32_t ads = Get32(s.data() + 172);
    if (176u + ea + ads > kSector) return Bad(what + " is damaged");
    const unsigned char* ad = s.data() + 176 + ea;
    // The low three bits tell how the data is described: 0 is 8-byte descriptors, 1 is 16-byte
    // ones. Both begin with length and block, so one loop reads either; other kinds are refused.
    const int kind = Get16(s.data() + 34) & 7;
    const std::uint32_t step = kind == 0 ? 8 : kind == 1 ? 16 : 0;
    if (step == 0) return Bad(what + " uses an allocation the disc should not have");
    std::uint64_t left = file.size;
    for (std::uint32_t k = 0; k + step <= ads && left > 0; k += step) {
      // The top two bits of the length are the extent's type and not part of its size.
      const std::uint32_t length = Get32(ad + k) & 0x3FFFFFFF;
      if (length == 0) break;
      // The last extent may be longer than what is left of the file; cutting it keeps the extents'
      // sum equal to the file size.
      const std::uint64_t bytes = std::min<std::uint64_t>(length, left);
      file.extents.push_back({std::uint64_t{partition_start_} + Get32(ad + k + 4), bytes});
      left -= bytes;
    }
    // Descriptors that ran out or ended in a zero length too early would otherwise leave the
    // file's tail uncompared.
    if (left != 0) return Bad(what + " does not hold its whole length");
    return true;
  }

  // The names of a directory with (is a directory, file entry block).
  bool Directory(const ListedFile& dir, const std::string& what,
                 std::map<std::string, std::pair<bool, std::uint32_t>>& names) {
    std::vector<unsigned char> data;
    for (const Extent& e : dir.extents) {
      std::vector<unsigned char> s;
      if (!reader_.Read(e.sector, (e.bytes + kSector - 1) / kSector, s, problem_, what)) {
        return false;
      }
      // Only the extent's real bytes are kept; the padding of its last sector would be parsed as
      // directory entries.
      data.insert(data.end(), s.begin(), s.begin() + static_cast<long>(e.bytes));
    }
    // Entries carry the block they start in, so the check below needs the directory's first block,
    // turned back from a disc sector to a partition block.
    const std::uint32_t first_lbn =
        dir.extents.empty() ? 0
                            : static_cast<std::uint32_t>(dir.extents[0].sector - partition_start_);
    for (std::size_t pos = 0; pos + 38 <= data.size();) {
      const unsigned char* f = data.data() + pos;
      const std::size_t name_bytes = f[19];
      const std::size_t use = Get16(f + 36);
      // Entries are padded to a multiple of 4. VIDEO_TS.IFO has 12 characters and a width byte, so
      // with no extra use bytes 38 + 13 = 51 becomes 52.
      const std::size_t size = (38 + use + name_bytes + 3) / 4 * 4;
      // The size is checked before the tag, because the CRC is computed over the entry and must
      // stay inside the data.
      if (pos + size > data.size() ||
          !GoodTag(f, size, 257, first_lbn + static_cast<std::uint32_t>(pos / kSector))) {
        return Bad(what + " is damaged");
      }
      const unsigned char characteristics = f[18];
      // Bit 0x08 marks the entry of the parent directory and 0x04 a deleted one; neither is a file
      // to compare.
      if ((characteristics & 0x08) == 0 && (characteristics & 0x04) == 0) {
        names[UdfName(f + 38 + use, name_bytes)] = {(characteristics & 0x02) != 0, Get32(f + 24)};
      }
      pos += size;
    }
    return true;
  }

  SectorReader& reader_;
  std::string* problem_;
  std::uint32_t partition_start_ = 0;
};

class IsoReader {
 public:
  IsoReader(SectorReader& reader, std::string* problem) : reader_(reader), problem_(problem) {}

  bool ListVideoTs(Listing& listing) {
    std::vector<unsigned char> s;
    if (!reader_.Read(16, 1, s, problem_, "the ISO 9660 volume descriptor at sector 16")) {
      return false;
    }
    if (s[0] != 1 || std::memcmp(s.data() + 1, "CD001", 5) != 0) {
      return Bad("the ISO 9660 volume descriptor at sector 16 is damaged");
    }
    // Kept for WholeVolume, which subtracts one from it; a size of zero is refused here so that
    // this cannot wrap.
    volume_sectors_ = Get32(s.data() + 80);
    if (volume_sectors_ == 0) return Bad("the ISO 9660 volume has no size");
    const unsigned char* root = s.data() + 156;
    std::map<std::string, std::pair<bool, Extent>> top;
    if (!Directory({Get32(root + 2), Get32(root + 10)}, "the ISO 9660 root directory", top)) {
      return false;
    }
    for (const char* name : {"VIDEO_TS", "AUDIO_TS"}) {
      auto it = top.find(name);
      if (it == top.end() || !it->second.first) {
        return Bad(std::string("the ISO 9660 file system has no folder ") + name);
      }
    }
    std::map<std::string, std::pair<bool, Extent>> names;
    if (!Directory(top["VIDEO_TS"].second, "the ISO 9660 folder VIDEO_TS", names)) return false;
    for (const auto& [name, entry] : names) {
      if (entry.first) return Bad("the ISO 9660 folder VIDEO_TS holds a folder " + name);
      // The directory record gives one start and one length, so each file becomes a single extent.
      listing[name] = {entry.second.bytes, {entry.second}};
    }
    return true;
  }

 public:
  // The whole volume is there: its last sector can be read.
  bool WholeVolume() {
    std::vector<unsigned char> last;
    return reader_.Read(volume_sectors_ - 1, 1, last, problem_, "the end of the volume");
  }

 private:
  bool Bad(const std::string& what) {
    *problem_ = "The disc does not verify: " + what;
    return false;
  }

  bool Directory(const Extent& dir, const std::string& what,
                 std::map<std::string, std::pair<bool, Extent>>& names) {
    std::vector<unsigned char> data;
    // The length comes from the disc and sets how much is read, so it is limited to 64 sectors
    // (131072 bytes). An empty directory is damaged too, as it lacks even the entries for itself
    // and its parent.
    if (dir.bytes == 0 || dir.bytes > 64 * kSector) return Bad(what + " is damaged");
    if (!reader_.Read(dir.sector, (dir.bytes + kSector - 1) / kSector, data, problem_, what)) {
      return false;
    }
    for (std::size_t pos = 0; pos < dir.bytes;) {
      const std::size_t length = data[pos];
      if (length == 0) {  // the rest of this sector is empty
        // A record does not cross a sector boundary, so the next one can only start in the next
        // sector: from 2010 on to 2048.
        pos = (pos / kSector + 1) * kSector;
        continue;
      }
      // 34 is the smallest record, a one-character name after 33 fixed bytes. The first two tests
      // must come before the third, which reads the name's length inside the record.
      if (length < 34 || pos + length > data.size() || 33u + data[pos + 32] > length) {
        return Bad(what + " is damaged");
      }
      const unsigned char* r = data.data() + pos;
      std::string id(reinterpret_cast<const char*>(r + 33), r[32]);
      // The one-byte names 0 and 1 stand for the directory itself and its parent.
      if (id != std::string(1, '\0') && id != std::string(1, '\1')) {
        // Drops the version, so "VIDEO_TS.IFO;1" is listed as "VIDEO_TS.IFO" like in UDF; a name
        // without ';' stays whole.
        id = id.substr(0, id.find(';'));
        names[id] = {(r[25] & 2) != 0, {Get32(r + 2), Get32(r + 10)}};
      }
      pos += length;
    }
    return true;
  }

  SectorReader& reader_;
  std::string* problem_;
  std::uint32_t volume_sectors_ = 0;
};

std::uint64_t Bytes(const Extents& extents) {
  std::uint64_t n = 0;
  for (const Extent& e : extents) n += e.bytes;
  return n;
}

// Compares the disc's bytes of one file with the folder's copy.
class FileComparer {
 public:
  FileComparer(const DiscReader& read, const VerifyProgress& progress, std::uint64_t total)
      : read_(read), progress_(progress), total_(total), disc_(kChunk), disk_(kChunk) {}

  // Empty when the bytes match; "stop" when told to stop; otherwise the problem.
  std::string Compare(const ExpectedFile& file, const Extents& extents, const char* system) {
    const int fd = ::open(file.disk_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return "Cannot read " + file.disk_path + " of the movie folder: " + std::strerror(errno);
    }
    // Closes the file on each of the returns below.
    std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
      ::close(*f);
      delete f;
    });
    // Runs on across extents, since the folder's copy is one continuous file while the disc's may
    // be in pieces.
    std::uint64_t in_file = 0;
    for (const Extent& e : extents) {
      for (std::uint64_t at = 0; at < e.bytes;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, e.bytes - at));
        // The disc is read in whole sectors only: a rest of 5000 bytes is read as 6144. The buffer
        // has room, as a chunk is itself a multiple of the sector.
        const std::size_t whole = (n + kSector - 1) / kSector * kSector;
        std::string error;
        const long long got = read_((e.sector * kSector) + at, disc_.data(), whole, &error);
        const std::string where = "VIDEO_TS/" + file.disc_name + " (read through " + system + ")";
        if (got < 0) {
          return "The disc cannot be read at byte " + std::to_string(in_file) + " of " + where +
                 (error.empty() ? "" : ": " + error);
        }
        // Held against the file's bytes and not the rounded count, so a disc that ends within the
        // padding is still accepted.
        if (got < static_cast<long long>(n)) {
          return "The disc ends at byte " +
                 std::to_string(in_file + static_cast<std::uint64_t>(got)) + " of " + where +
                 ", which has " + std::to_string(file.size) + " bytes";
        }
        std::size_t have = 0;
        while (have < n) {
          const ssize_t r =
              ::pread(fd, disk_.data() + have, n - have, static_cast<off_t>(in_file + have));
          if (r < 0 && errno == EINTR) continue;
          if (r <= 0) return "The movie folder's " + file.disk_path + " got shorter";
          have += static_cast<std::size_t>(r);
        }
        if (std::memcmp(disc_.data(), disk_.data(), n) != 0) {
          // Needs no bound: memcmp has just found a difference within the first n bytes.
          std::size_t k = 0;
          while (disc_[k] == disk_[k]) ++k;
          return "VIDEO_TS/" + file.disc_name +
                 " on the disc differs from the movie folder at byte " +
                 std::to_string(in_file + k) + " (read through " + system + ")";
        }
        at += n;
        in_file += n;
        // Counts over all files of the check, not per file, to match the total the constructor was
        // given.
        done_ += n;
        if (progress_ && !progress_(done_, total_)) return "stop";
      }
    }
    return "";
  }

 private:
  const DiscReader& read_;
  const VerifyProgress& progress_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::vector<unsigned char> disc_, disk_;
};

// Both listings against the folder's files: names and sizes.
std::string ListingProblem(const Listing& listing, const std::vector<ExpectedFile>& files,
                           const char* system) {
  for (const ExpectedFile& f : files) {
    auto it = listing.find(f.disc_name);
    if (it == listing.end()) {
      return std::string("VIDEO_TS/") + f.disc_name + " is missing on the disc (read through " +
             system + ")";
    }
    if (it->second.size != f.size || Bytes(it->second.extents) != f.size) {
      return "VIDEO_TS/" + f.disc_name + " has " + std::to_string(it->second.size) +
             " bytes on the disc and " + std::to_string(f.size) +
             " in the movie folder (read through " + system + ")";
    }
  }
  // The loop above finds what is missing or has the wrong size; this one finds what is there in
  // excess.
  for (const auto& [name, file] : listing) {
    const bool known = std::any_of(files.begin(), files.end(),
                                   [&](const ExpectedFile& f) { return f.disc_name == name; });
    if (!known) {
      return "The disc holds VIDEO_TS/" + name + ", which the movie folder lacks (read through " +
             system + ")";
    }
  }
  return "";
}

}  // namespace

std::vector<ExpectedFile> ExpectedFilesOf(const DiscTree& tree) {
  std::vector<ExpectedFile> files;
  for (int i = 0; i < tree.file_count; ++i) {
    const TreeItem& item = tree.files[i];
    std::string name = item.name;
    // Both file systems are searched for exact upper-case names, while the folder's files may be
    // in lower case.
    for (char& c : name) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    files.push_back({name, item.disk_path.empty() ? item.path : item.disk_path, item.size});
  }
  return files;
}

VerifyResult VerifyDisc(const DiscReader& read, const std::vector<ExpectedFile>& files,
                        const VerifyProgress& progress) {
  VerifyResult result;
  SectorReader reader(read);
  Listing udf, iso;
  // Outlives the listing because WholeVolume is asked at the very end and uses the volume size
  // ListVideoTs stores.
  IsoReader iso_reader(reader, &result.problem);
  if (!UdfReader(reader, &result.problem).ListVideoTs(udf)) return result;
  if (!iso_reader.ListVideoTs(iso)) return result;
  for (const auto& [listing, system] :
       {std::pair<const Listing&, const char*>{udf, "UDF"}, {iso, "ISO 9660"}}) {
    result.problem = ListingProblem(listing, files, system);
    if (!result.problem.empty()) return result;
  }
  // Where the ISO 9660 directory points at the very sectors UDF does, the bytes
  // are the same ones: each extent is compared once.
  std::uint64_t total = 0;
  for (const ExpectedFile& f : files) {
    total += f.size;
    // A file whose extents differ is compared twice and counts twice: with files of 1000 and 3000
    // bytes, the second one differing, the total is 7000. The `at` calls find every name because
    // both listings have passed.
    if (iso.at(f.disc_name).extents != udf.at(f.disc_name).extents) total += f.size;
  }
  FileComparer comparer(read, progress, total);
  for (const ExpectedFile& f : files) {
    const Extents& u = udf.at(f.disc_name).extents;
    const Extents& i = iso.at(f.disc_name).extents;
    for (const auto& [extents, system] :
         {std::pair<const Extents*, const char*>{&u, "UDF"}, {i == u ? nullptr : &i, "ISO 9660"}}) {
      if (extents == nullptr) continue;
      result.problem = comparer.Compare(f, *extents, system);
      if (result.problem == "stop") {
        result.problem = "The check was stopped";
        result.stopped = true;
        return result;
      }
      if (!result.problem.empty()) return result;
    }
  }
  // Catches an image cut off behind the last file, which no comparison reaches. On failure this
  // also sets the problem text.
  result.ok = iso_reader.WholeVolume();
  return result;
}

DiscReader RecorderReader(BurnLibrary& library, Recorder* recorder, CallReport& report) {
  return [&library, recorder, &report](std::uint64_t offset, unsigned char* buffer,
                                       std::size_t size, std::string* error) -> long long {
    // Cleared before each read so that an earlier read's error is not reported for this one.
    report.exception = kExceptionNone;
    report.text.clear();
    long long got = 0;
    if (library.ReadData(recorder, offset, buffer, size, &got, report) != 0) {
      *error = report.text;
      return -1;
    }
    return got;
  };
}

DiscReader ImageFileReader(const std::string& path) {
  // A std::function must be copyable, so the descriptor is shared: copies of the reader use the
  // same one, and the last to go closes it.
  auto fd = std::shared_ptr<int>(new int(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), [](int* f) {
    if (*f >= 0) ::close(*f);
    delete f;
  });
  // Saved as text now, because errno will have changed by the time a read reports it.
  const std::string open_error = *fd < 0 ? std::strerror(errno) : "";
  return [fd, open_error, path](std::uint64_t offset, unsigned char* buffer, std::size_t size,
                                std::string* error) -> long long {
    if (*fd < 0) {
      *error = "Cannot open " + path + ": " + open_error;
      return -1;
    }
    std::size_t have = 0;
    // pread may deliver less than asked, yet a short count tells the caller that the disc ends, so
    // only a true end of file may cause one.
    while (have < size) {
      const ssize_t r = ::pread(*fd, buffer + have, size - have, static_cast<off_t>(offset + have));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        *error = std::strerror(errno);
        return -1;
      }
      if (r == 0) break;
      have += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(have);
  };
}

}  // namespace vobrisk::burning
