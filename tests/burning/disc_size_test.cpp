// SPDX-License-Identifier: GPL-3.0-or-later
// The disc sizes the console and the window offer, and the text they are kept as.
#include "burning/disc_size.h"

#include <gtest/gtest.h>

namespace vobrisk::test {
namespace {

using namespace vobrisk::burning;

// Checks that a size text becomes a disc kind and a sector count, that the key made from a disc
// parses back to an equal disc, and that refused text changes nothing. Sizes given as numbers are
// decimal bytes divided by 2048 and rounded down: 4.3G is 4300000000 / 2048 = 2099609.375, so
// 2099609 sectors. Both tests go through ParseDiscSize, which on refusal returns false and fills
// the error text.
TEST(DiscSizeTest, NamesAndCustomSizesParseAndReadBack) {
  struct Case {
    const char* text;
    DiscKind kind;
    std::uint64_t sectors;
    bool dual_layer;
  };
  const Case cases[] = {
      {"dvd5", DiscKind::kDvd5, 2294921, false},
      {"DVD9", DiscKind::kDvd9, 4150390, true},
      {"Mini", DiscKind::kMini, 683593, false},
      {"4.3G", DiscKind::kCustom, 2099609, false},
      {"4300MB", DiscKind::kCustom, 2099609, false},
      {"10M", DiscKind::kCustom, 4882, false},
      {"8.5g", DiscKind::kCustom, 4150390, true},
      {"4700372992", DiscKind::kCustom, 2295104, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DiscSize disc;
    std::string error;
    ASSERT_TRUE(ParseDiscSize(c.text, &disc, &error)) << error;
    EXPECT_EQ(disc.kind, c.kind);
    EXPECT_EQ(disc.sectors, c.sectors);
    EXPECT_EQ(disc.DualLayer(), c.dual_layer);
    DiscSize again;
    ASSERT_TRUE(ParseDiscSize(DiscSizeKey(disc), &again, &error)) << DiscSizeKey(disc);
    EXPECT_EQ(again, disc);
  }
  EXPECT_EQ(DiscSizeLabel(Dvd9Disc()), "DVD-9 (8.5 GB)");
  EXPECT_EQ(DiscSizeLabel({DiscKind::kCustom, 2099609}), "custom (4.30 GB)");
  EXPECT_DOUBLE_EQ(DiscSeconds(Dvd5Disc()), 9720);
}

// Well-formed sizes out of range are refused too: 9G lies above the accepted 8.5g, and 9.9M gives
// 4833 sectors against 4882 for the accepted 10M.
TEST(DiscSizeTest, AnythingElseIsRefusedAndLeavesTheChoiceAlone) {
  for (const char* text : {"", "dvd", "big", "-1G", "4.3T", "G", "9G", "9.9M", "4,3G", " 4G"}) {
    SCOPED_TRACE(text);
    // Starting from a known disc lets the last check catch a write made before the refusal.
    DiscSize disc = MiniDisc();
    std::string error;
    EXPECT_FALSE(ParseDiscSize(text, &disc, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(disc, MiniDisc());
  }
}

}  // namespace
}  // namespace vobrisk::test
