// The libraries alone on a picture, as the yardstick for Pellorin's own decode: TurboJPEG
// to BGRX and libpng's reader to RGBA into a ready buffer, from bytes already in memory;
// gdk_pixbuf_new_from_file for anything else.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

// The folder of bench/generate-pictures.sh's pictures: the value of --pictures DIR in the
// arguments (made absolute), else the build's bench-pictures.
std::string PicturesFolder(int argc, char** argv);

// The whole file at path.
std::vector<uint8_t> ReadBytes(const std::string& path);

// One bare decode of the file at path per iteration, by its name's ending.
void BareDecode(benchmark::State& state, const std::string& path);
