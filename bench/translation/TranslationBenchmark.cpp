// What loading one slide costs against the bare library decode of the same picture: for
// a 12 MP and a 24 MP JPEG and a 12 MP PNG, TurboJPEG into a ready buffer and libpng's
// simplified reader, then the whole road through BFile or BMemoryIO, Translate and
// DetachBitmap. After the runs it prints each road's time as a ratio of the bare decode.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Bitmap.h"
#include "BitmapStream.h"
#include "File.h"
#include "TranslatorRoster.h"

namespace {

struct Picture {
    const char* name;
    const char* generate;   // convert's arguments before the output name
};

const Picture kPictures[] = {
    {"12mp.jpg", "-size 4000x3000 plasma:fractal -quality 90"},
    {"24mp.jpg", "-size 6000x4000 plasma:fractal -quality 90"},
    {"12mp.png", "-size 4000x3000 plasma:fractal"},
};

std::string PathOf(const Picture& picture)
{
    return std::string(PELLORIN_BENCH_PICTURES) + "/" + picture.name;
}

bool MakePictures()
{
    for (const Picture& picture : kPictures) {
        const std::string path = PathOf(picture);
        if (access(path.c_str(), R_OK) == 0)
            continue;
        fprintf(stderr, "generating %s\n", path.c_str());
        // Written under another name first, so an interrupted run leaves no half picture.
        const std::string partial = std::string(PELLORIN_BENCH_PICTURES) + "/part-" + picture.name;
        const std::string command = std::string("mkdir -p '") + PELLORIN_BENCH_PICTURES + "' && convert -seed 1 "
            + picture.generate + " '" + partial + "' && mv '" + partial + "' '" + path + "'";
        if (std::system(command.c_str()) != 0)
            return false;
    }
    return true;
}

std::vector<uint8> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BareTurboJpeg(benchmark::State& state, const Picture& picture)
{
    const std::vector<uint8> bytes = ReadBytes(PathOf(picture));
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace) != 0) {
        state.SkipWithError("not a JPEG");
        return;
    }
    std::vector<uint8> pixels(size_t(width) * height * 4);
    for (auto _ : state) {
        tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), width, width * 4, height, TJPF_BGRX, 0);
        benchmark::DoNotOptimize(pixels.data());
    }
    tjDestroy(handle);
}

void BareLibpng(benchmark::State& state, const Picture& picture)
{
    const std::vector<uint8> bytes = ReadBytes(PathOf(picture));
    std::vector<uint8> pixels;
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void Translate(benchmark::State& state, BPositionIO& source, BTranslatorRoster& roster)
{
    BBitmapStream stream;
    if (roster.Translate(&source, nullptr, nullptr, &stream, B_TRANSLATOR_BITMAP) != B_OK) {
        state.SkipWithError("translation failed");
        return;
    }
    BBitmap* bitmap = nullptr;
    stream.DetachBitmap(&bitmap);
    benchmark::DoNotOptimize(bitmap);
    delete bitmap;
}

void TranslateFile(benchmark::State& state, const Picture& picture)
{
    const std::string path = PathOf(picture);
    BTranslatorRoster roster;
    for (auto _ : state) {
        BFile file(path.c_str(), B_READ_ONLY);
        Translate(state, file, roster);
    }
}

void TranslateMemory(benchmark::State& state, const Picture& picture)
{
    const std::vector<uint8> bytes = ReadBytes(PathOf(picture));
    BTranslatorRoster roster;
    for (auto _ : state) {
        BMemoryIO source(bytes.data(), bytes.size());
        Translate(state, source, roster);
    }
}

// Keeps each benchmark's time (the median when it is repeated), to print the ratios after
// the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                fTimes[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        for (const Picture& picture : kPictures) {
            const bool jpeg = std::string(picture.name).ends_with(".jpg");
            const std::string bare = std::string(jpeg ? "Bare/TurboJpeg/" : "Bare/Libpng/") + picture.name;
            for (const char* road : {"Translate/BFile/", "Translate/BMemoryIO/"}) {
                const auto base = fTimes.find(bare);
                const auto timed = fTimes.find(road + std::string(picture.name));
                if (base != fTimes.end() && timed != fTimes.end())
                    printf("%-9s %-21s %.3f x the bare decode\n", picture.name, road, timed->second / base->second);
            }
        }
    }

private:
    std::map<std::string, double> fTimes;
};

}   // namespace

int main(int argc, char** argv)
{
    constexpr benchmark::TimeUnit kUnit = benchmark::kMillisecond;
    benchmark::Initialize(&argc, argv);
    if (!MakePictures()) {
        fprintf(stderr, "cannot generate the pictures with ImageMagick's convert\n");
        return 1;
    }
    for (const Picture& picture : kPictures) {
        const bool jpeg = std::string(picture.name).ends_with(".jpg");
        const std::string name = picture.name;
        if (jpeg)
            benchmark::RegisterBenchmark(("Bare/TurboJpeg/" + name).c_str(), BareTurboJpeg, picture)->Unit(kUnit);
        else
            benchmark::RegisterBenchmark(("Bare/Libpng/" + name).c_str(), BareLibpng, picture)->Unit(kUnit);
        benchmark::RegisterBenchmark(("Translate/BFile/" + name).c_str(), TranslateFile, picture)->Unit(kUnit);
        benchmark::RegisterBenchmark(("Translate/BMemoryIO/" + name).c_str(), TranslateMemory, picture)->Unit(kUnit);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
