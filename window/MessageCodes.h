// The program's command codes: four characters, the first in the most significant byte.
#pragma once

#include <AppDefs.h>
#include <SupportDefs.h>

enum : uint32 {
    MSG_PLAY = FourCC("PLAY"),
    MSG_STOP = FourCC("STOP"),
    MSG_PAUSE = FourCC("PAUS"),
    MSG_FORWARD = FourCC("FRWD"),
    MSG_BACK = FourCC("BACK"),
    MSG_TICK = FourCC("TPLS"),
    MSG_SET_PERIOD = FourCC("PERI"),   // int32 "period": seconds
    MSG_TOGGLE_LOOP = FourCC("LDIR"),
    MSG_TOGGLE_NAMES = FourCC("NAMS"),
    MSG_FULL_SCREEN = FourCC("FULL"),
    MSG_CHOOSE_DIRECTORY = FourCC("CDIR"),
    MSG_DIRECTORY_CHOSEN = FourCC("FSTD"),   // entry_ref "refs": the chosen entry
    MSG_HELP = FourCC("HELP"),
    MSG_ABOUT = FourCC("ABOU"),
    MSG_WINDOW_CLOSED = FourCC("CHQT"),   // to the application, from the window's destructor
};
