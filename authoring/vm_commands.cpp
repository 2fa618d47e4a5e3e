// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/vm_commands.h"

namespace vobrisk::authoring::vm {

Command JumpTitle(int title) { return {0x30, 0x03, 0, 0, 0, static_cast<uint8_t>(title), 0, 0}; }

Command JumpChapter(int title, int chapter) {
  return {0x30,
          0x05,
          static_cast<uint8_t>((chapter >> 8) & 0x03),
          static_cast<uint8_t>(chapter),
          0,
          static_cast<uint8_t>(title),
          0,
          0};
}

Command LinkProgramChain(int number) {
  return {0x20,
          0x04,
          0,
          0,
          0,
          0,
          static_cast<uint8_t>((number >> 8) & 0x7F),
          static_cast<uint8_t>(number)};
}

Command SetRegister(int reg, int value) {
  // SetGPRMMD with an immediate value, register mode.
  return {0x53,
          0x00,
          static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value),
          0,
          static_cast<uint8_t>(reg & 0x0F),
          0,
          0};
}

Command SetRegisterIf(int reg, int value, int if_reg) {
  // Set with a constant (mov), compared "!=" with the constant 0 in bytes 6 and 7.
  return {0x71,
          0xB0,
          static_cast<uint8_t>(if_reg & 0x0F),
          static_cast<uint8_t>(reg & 0x0F),
          static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value),
          0,
          0};
}

Command JumpTitleIfRegister(int title, int reg) {
  // Compare "reg & reg" (true when non-zero) of the two registers in bytes 6 and 7.
  return {0x30,
          0x13,
          0,
          0,
          0,
          static_cast<uint8_t>(title),
          static_cast<uint8_t>(reg & 0x0F),
          static_cast<uint8_t>(reg & 0x0F)};
}

// The selected button (SPRM 8) holds the button number times 1024.
Command SetButton(int button) {
  return {0x56, 0x00, 0, 0, static_cast<uint8_t>(button << 2), 0, 0, 0};
}

Command SetButtonIfEqual(int button, int reg_a, int reg_b) {
  return {0x56,
          0x20,
          0,
          0,
          static_cast<uint8_t>(button << 2),
          0,
          static_cast<uint8_t>(reg_a & 0x0F),
          static_cast<uint8_t>(reg_b & 0x0F)};
}

namespace {

// LinkPGCN after comparing a register with the constant in bytes 4 and 5
// (operator in bits 6-4 of byte 1, bit 7 for a constant).
Command LinkProgramChainIf(int compare, int number, int reg, int value) {
  return {0x20,
          static_cast<uint8_t>(0x84 | (compare << 4)),
          0,
          static_cast<uint8_t>(reg & 0x0F),
          static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value),
          static_cast<uint8_t>((number >> 8) & 0x7F),
          static_cast<uint8_t>(number)};
}

constexpr int kEqual = 2;
constexpr int kAtLeast = 4;

}  // namespace

Command LinkProgramChainIfAtLeast(int number, int reg, int value) {
  return LinkProgramChainIf(kAtLeast, number, reg, value);
}

Command LinkProgramChainIfEqual(int number, int reg, int value) {
  return LinkProgramChainIf(kEqual, number, reg, value);
}

Command CallRootMenu() { return {0x30, 0x08, 0, 0, 0, 0x83, 0, 0}; }

Command JumpFirstRootMenu() { return JumpRootMenu(1); }

Command JumpRootMenu(int title_set) {
  return {0x30, 0x06, 0, 0x01, static_cast<uint8_t>(title_set), 0x83, 0, 0};
}

Command JumpDiscTitle(int title) {
  return {0x30, 0x02, 0, 0, 0, static_cast<uint8_t>(title), 0, 0};
}

Command JumpManagerChain(int number) {
  return {
      0x30, 0x06, static_cast<uint8_t>((number >> 8) & 0x7F), static_cast<uint8_t>(number), 0, 0xC0,
      0,    0};
}

Command CallManagerChain(int number, int if_reg) {
  // With a register: compare "reg & reg" (true when non-zero), bytes 6 and 7.
  const uint8_t compare = if_reg >= 0 ? 0x10 : 0;
  const uint8_t reg = if_reg >= 0 ? static_cast<uint8_t>(if_reg & 0x0F) : 0;
  return {0x30,
          static_cast<uint8_t>(0x08 | compare),
          static_cast<uint8_t>((number >> 8) & 0x7F),
          static_cast<uint8_t>(number),
          0,
          0xC0,
          reg,
          reg};
}

// SetSTN with immediate values: byte 3 the audio stream, byte 4 the subpicture
// stream (bit 6 shown), byte 5 the angle; bit 7 of each sets it.
Command SetAudioStream(int stream) {
  return {0x51, 0x00, 0, static_cast<uint8_t>(0x80 | (stream & 0x07)), 0, 0, 0, 0};
}

Command SetSubpictureStream(int stream, bool shown) {
  return {0x51, 0x00, 0, 0, static_cast<uint8_t>(0x80 | (shown ? 0x40 : 0) | (stream & 0x1F)),
          0,    0,    0};
}

Command LinkTopProgram() { return {0x20, 0x01, 0, 0, 0, 0, 0, 0x05}; }

}  // namespace vobrisk::authoring::vm
