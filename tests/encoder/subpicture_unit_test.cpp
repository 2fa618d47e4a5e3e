// SPDX-License-Identifier: GPL-3.0-or-later
// The subpicture unit check every writer of units relies on: a small valid unit
// and the faults a player's decoder trips over, one change each.
#include "encoder/subpicture_unit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quillonavs {
namespace {

using Unit = std::vector<uint8_t>;

void SetSize(Unit* u) {
  (*u)[0] = static_cast<uint8_t>(u->size() >> 8);
  (*u)[1] = static_cast<uint8_t>(u->size());
}

// A 2 x 2 clear picture: one line in each field, then one control sequence.
Unit Small() {
  Unit u = {0,    0,    0,    8,  // size, control sequence at 8
            0,    0,    0,    0,  // field lines: colour 0 to the end of the line
            0,    0,    0,    8,  // shown at once, the last sequence
            0x01, 0x03, 0x32, 0x10, 0x04, 0xFF, 0xF0,
            0x05, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01,  // x 0-1, y 0-1
            0x06, 0x00, 0x04, 0x00, 0x06, 0xFF};
  SetSize(&u);
  return u;
}

TEST(SubpictureUnit, ValidUnitPassesAndEachFaultIsNamed) {
  struct Case {
    const char* name;
    std::function<void(Unit*)> change;
    int width;
    const char* said;  // part of the answer; "" for a valid unit
  };
  const Case cases[] = {
      {"as made", [](Unit*) {}, 720, ""},
      {"padded to an even size",
       [](Unit* u) {
         u->push_back(0xFF);
         u->push_back(0xFF);
         SetSize(u);
       },
       720, "after the last control sequence"},
      {"odd size",
       [](Unit* u) {
         u->push_back(0xFF);
         SetSize(u);
       },
       720, "odd size"},
      {"size field", [](Unit* u) { (*u)[1] += 2; }, 720, "the size field says"},
      {"stray byte after the display area (the low byte of line 575)",
       [](Unit* u) {
         u->insert(u->begin() + 26, 0x3F);
         u->push_back(0xFF);
         SetSize(u);
       },
       720, "unknown command 0x3f at byte 26"},
      {"unknown command", [](Unit* u) { (*u)[12] = 0x07; }, 720, "unknown command 0x07 at byte 12"},
      {"area past the frame", [](Unit*) {}, 1, "bad display area"},
      {"field offset in the control data", [](Unit* u) { (*u)[29] = 0x08; }, 720,
       "field offsets outside"},
      {"line longer than the area", [](Unit* u) { (*u)[4] = 0xC0; }, 720, "pixel lines"},
      {"never shown", [](Unit* u) { (*u)[12] = 0x02; }, 720, "never shown"},
      {"next sequence outside", [](Unit* u) { (*u)[11] = 0x40; }, 720, "bad next sequence"},
      {"above the DVD limit",
       [](Unit* u) {
         u->insert(u->begin() + 8, kMaxSubpictureUnit, 0);
         SetSize(u);
       },
       720, "above the 53220"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Unit u = Small();
    c.change(&u);
    std::string answer = CheckSubpictureUnit(u.data(), u.size(), c.width, 576);
    if (*c.said == 0) {
      EXPECT_EQ("", answer);
    } else {
      EXPECT_NE(answer.find(c.said), std::string::npos) << answer;
    }
  }
}

}  // namespace
}  // namespace quillonavs
