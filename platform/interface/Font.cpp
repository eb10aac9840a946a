/*
 * Measures text at the font's own size through the calling thread's TextContext, so a changed size
 * shows in the next measurement; be_plain_font points at one constant, default-made font.
 */
#include "Font.h"

#include "TextContext.h"

using pellorin::interface::TextContext;

namespace {
const BFont kPlainFont;
}   // namespace

const BFont* be_plain_font = &kPlainFont;

BFont::BFont() = default;
BFont::BFont(const BFont& other) = default;
BFont& BFont::operator=(const BFont& other) = default;

void BFont::SetSize(float size)
{
    fSize = size;
}

float BFont::Size() const
{
    return fSize;
}

float BFont::StringWidth(const char* text) const
{
    return TextContext::ForThisThread().Width(text, fSize);
}

void BFont::GetHeight(font_height* height) const
{
    *height = TextContext::ForThisThread().Height(fSize);
}
