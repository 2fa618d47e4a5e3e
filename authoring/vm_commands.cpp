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

Command LinkProgramChainIfAtLeast(int number, int reg, int value) {
  // Compare mode C: register >= the constant in bytes 4 and 5.
  return {0x20,
          0xC4,
          0,
          static_cast<uint8_t>(reg & 0x0F),
          static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value),
          static_cast<uint8_t>((number >> 8) & 0x7F),
          static_cast<uint8_t>(number)};
}

Command CallRootMenu() { return {0x30, 0x08, 0, 0, 0, 0x83, 0, 0}; }

Command JumpFirstRootMenu() { return {0x30, 0x06, 0, 0x01, 0x01, 0x83, 0, 0}; }

Command LinkTopProgram() { return {0x20, 0x01, 0, 0, 0, 0, 0, 0x05}; }

}  // namespace vobrisk::authoring::vm
