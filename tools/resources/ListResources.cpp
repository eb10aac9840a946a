// pellorin-resources EXECUTABLE
//
// Lists the resources an executable carries, in file order: a line "TYPE ID NAME SIZE" for
// each (TYPE as its four characters), then its bytes as a hex dump, 16 a line: offset, hex,
// and the same bytes as ASCII. Exits 0; 1 with a message when the file cannot be read or
// carries no resources; 2 on a wrong command line.
#include <cctype>
#include <cstdio>

#include "Resources.h"

namespace {

const char* Reason(status_t status)
{
    switch (status) {
    case B_NAME_NOT_FOUND:
        return "has no resources";
    case B_BAD_TYPE:
        return "is not an ELF executable";
    case B_BAD_DATA:
        return "is damaged: its section table or its resources run out of bounds";
    case B_IS_A_DIRECTORY:
        return "is a directory";
    case B_ENTRY_NOT_FOUND:
        return "does not exist";
    case B_PERMISSION_DENIED:
        return "cannot be read: permission denied";
    default:
        return "cannot be read";
    }
}

char Printable(uint8 byte)
{
    return std::isprint(byte) ? char(byte) : '.';
}

void PrintDump(const uint8* data, size_t size)
{
    for (size_t line = 0; line < size; line += 16) {
        std::printf("    %08zx ", line);
        for (size_t i = 0; i < 16; i++) {
            if (i == 8)
                std::putchar(' ');
            if (line + i < size)
                std::printf(" %02x", data[line + i]);
            else
                std::fputs("   ", stdout);
        }
        std::fputs("  |", stdout);
        for (size_t i = 0; i < 16 && line + i < size; i++)
            std::putchar(Printable(data[line + i]));
        std::puts("|");
    }
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pellorin-resources EXECUTABLE\n");
        return 2;
    }
    const BResources resources(argv[1]);
    // An empty resource section counts as none.
    status_t status = resources.InitCheck();
    if (status == B_OK && resources.CountResources() == 0)
        status = B_NAME_NOT_FOUND;
    if (status != B_OK) {
        std::fprintf(stderr, "pellorin-resources: %s %s\n", argv[1], Reason(status));
        return 1;
    }
    type_code type;
    int32 id;
    const char* name;
    size_t size;
    for (int32 i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++) {
        std::printf("%c%c%c%c %d %s %zu\n", Printable(uint8(type >> 24)), Printable(uint8(type >> 16)),
            Printable(uint8(type >> 8)), Printable(uint8(type)), int(id), name, size);
        PrintDump(static_cast<const uint8*>(resources.LoadResource(type, id, nullptr)), size);
    }
    return 0;
}
