/*
 * Copies a name into a new buffer and writes its control bytes as octal escapes, testing for a
 * two-byte UTF-8 control before a single byte.
 */
#include "PrintableName.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7f;
}

// C2 followed by 80..9F: a C1 control encoded in UTF-8.
bool StartsUtf8Control(const unsigned char* bytes)
{
    // Reading the second byte stays within the string: after C2 there is at least the terminating
    // NUL, which fails the range.
    return bytes[0] == 0xc2 && bytes[1] >= 0x80 && bytes[1] <= 0x9f;
}

char* EscapeByte(unsigned char byte, char* out)
{
    // Four characters and a NUL, which the next write replaces: 0x1b becomes \033.
    snprintf(out, 5, "\\%03o", byte);
    return out + 4;
}

}   // namespace

char* PrintableName(const char* name)
{
    // Each byte becomes at most four.
    char* printable = static_cast<char*>(malloc(strlen(name) * 4 + 1));
    char* out = printable;
    for (const unsigned char* in = reinterpret_cast<const unsigned char*>(name); *in != '\0'; in++) {
        if (StartsUtf8Control(in)) {
            out = EscapeByte(in[0], out);
            out = EscapeByte(in[1], out);
            in++;
        } else if (IsControl(*in)) {
            out = EscapeByte(*in, out);
        } else {
            *out++ = char(*in);
        }
    }
    *out = '\0';
    return printable;
}
