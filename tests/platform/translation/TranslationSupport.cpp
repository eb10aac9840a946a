#include "TranslationSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "BitmapStream.h"
#include "File.h"
#include "TranslatorRoster.h"
#include "translation/DecodeApart.h"

namespace {

// The suites run a second time with PELLORIN_TEST_DECODER naming the decoder process, so
// that every decode they make goes through it as the viewer's do.
const bool kThroughDecoder = [] {
    const char* decoder = getenv("PELLORIN_TEST_DECODER");
    if (decoder != nullptr && decoder[0] != '\0')
        pellorin::translation::UseDecoderProcess(decoder);
    return decoder != nullptr;
}();

}   // namespace

std::vector<uint8> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8> CorpusBytes(const std::string& name)
{
    // Thrown, the test fails at once (GoogleTest reports the message): its callers cut,
    // patch and index these bytes, which an empty vector would turn into a crash.
    const std::string path = std::string(PELLORIN_CORPUS) + "/files/" + name;
    std::vector<uint8> bytes = ReadBytes(path);
    if (bytes.empty())
        throw std::runtime_error("the picture corpus has no file " + path);
    return bytes;
}

std::string TestNameOf(const std::string& fileName)
{
    std::string name = fileName;
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

Translation TranslateStream(BPositionIO& source)
{
    BTranslatorRoster roster;
    BBitmapStream stream;
    Translation result;
    result.status = roster.Translate(&source, nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP);
    BBitmap* bitmap = nullptr;
    // Detaching hands the bitmap to the caller, and result then owns it. After a failure the
    // pointer stays null.
    if (result.status == B_OK)
        stream.DetachBitmap(&bitmap);
    result.bitmap.reset(bitmap);
    return result;
}

Translation TranslateFile(const std::string& path)
{
    BFile file(path.c_str(), B_READ_ONLY);
    if (file.InitCheck() != B_OK)
        return {file.InitCheck(), nullptr};
    return TranslateStream(file);
}

Translation TranslateBytes(const std::vector<uint8>& bytes)
{
    BMemoryIO source(bytes.data(), bytes.size());
    return TranslateStream(source);
}

uint32 BitmapWidth(const BBitmap& bitmap)
{
    // Bounds are inclusive: a bitmap 32 pixels wide spans 0 to 31, so its Width() is 31.
    return uint32(bitmap.Bounds().Width()) + 1;
}

uint32 BitmapHeight(const BBitmap& bitmap)
{
    return uint32(bitmap.Bounds().Height()) + 1;
}

std::vector<uint8> Text(const std::string& text)
{
    return std::vector<uint8>(text.begin(), text.end());
}
