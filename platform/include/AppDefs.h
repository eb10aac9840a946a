// Message codes the kits themselves send or understand.
#pragma once

#include "SupportDefs.h"

enum : uint32 {
    B_QUIT_REQUESTED = FourCC("_QRQ"),
    B_CANCEL = FourCC("_CNC"),
    B_REFS_RECEIVED = FourCC("RREF"),
    B_ARGV_RECEIVED = FourCC("_ARG"),
    B_READY_TO_RUN = FourCC("_RTR"),
    B_ABOUT_REQUESTED = FourCC("_ABR"),
    B_ZOOM = FourCC("_WZM"),
    B_KEY_DOWN = FourCC("_KYD"),
    B_PULSE = FourCC("_PUL"),
    B_MESSAGE_NOT_UNDERSTOOD = FourCC("_MNU"),
};

// Modifier keys. On this platform the command key is Ctrl.
enum : uint32 {
    B_SHIFT_KEY = 0x00000001,
    B_COMMAND_KEY = 0x00000002,
    B_CONTROL_KEY = 0x00000004,
    B_OPTION_KEY = 0x00000040,
};
