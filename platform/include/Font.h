// A font: the desktop's sans family at a size in pixels (named points, as the API does).
#pragma once

#include "SupportDefs.h"

enum : uint32 { B_FONT_FAMILY_AND_STYLE = 0x1, B_FONT_SIZE = 0x2, B_FONT_ALL = 0xFF };

struct font_height {
    float ascent;
    float descent;
    float leading;
};

class BFont {
public:
    BFont();   // the plain font at 12
    BFont(const BFont& other);
    BFont& operator=(const BFont& other);

    void SetSize(float size);
    float Size() const;

    // Width of the text in this font, laid out as DrawString draws it. Text that is not
    // UTF-8 is measured with the invalid bytes replaced. Thread-safe.
    float StringWidth(const char* text) const;
    void GetHeight(font_height* height) const;

private:
    float fSize = 12;
};

extern const BFont* be_plain_font;
