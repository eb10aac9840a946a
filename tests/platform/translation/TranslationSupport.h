// Helpers shared by the translation tests: file contents, and translating bytes the way
// the viewer does (into a BBitmapStream, then DetachBitmap).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "DataIO.h"

std::vector<uint8> ReadBytes(const std::string& path);
// A file of the picture corpus, by name; throws (failing the test) when it is missing or empty.
std::vector<uint8> CorpusBytes(const std::string& name);

struct Translation {
    status_t status = B_ERROR;
    std::unique_ptr<BBitmap> bitmap;   // set exactly when status is B_OK
};

Translation TranslateStream(BPositionIO& source);
// Through a BFile opened read-only, as a slide is loaded.
Translation TranslateFile(const std::string& path);
Translation TranslateBytes(const std::vector<uint8>& bytes);

// A file name as a test name: every character but letters and digits becomes '_'.
std::string TestNameOf(const std::string& fileName);

uint32 BitmapWidth(const BBitmap& bitmap);
uint32 BitmapHeight(const BBitmap& bitmap);

std::vector<uint8> Text(const std::string& text);
