// Names from the disk as the diagnostics print them: a name may hold any byte but '/' and
// NUL, and printed as it is, terminal escape sequences in it would act on the user's
// terminal and newlines in it would forge lines.
#pragma once

// A copy of name from malloc (the caller frees it) in which every control byte is written
// as a backslash and three octal digits: the C0 controls, DEL, and the C1 controls of
// UTF-8 (U+0080 to U+009F, the byte pairs C2 80 to C2 9F), each byte of them. Every other
// byte stays as it is, also in names that are not UTF-8.
char* PrintableName(const char* name);
