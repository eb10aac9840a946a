// What loading one slide costs against the bare library decode of the same picture: for
// a 12 MP and a 24 MP JPEG and a 12 MP PNG, TurboJPEG into a ready buffer and libpng's
// simplified reader, then the whole road through BFile or BMemoryIO, Translate and
// DetachBitmap. After the runs it prints each road's time as a ratio of the bare decode;
// then the 12 MP JPEG and PNG tagged with a colour profile against the same untagged, and
// the phone formats (HEIC, 10-bit HEIF, AVIF) against gdk-pixbuf's decode of each.
//
//   pellorin-bench-translation [--pictures DIR] [Google Benchmark options]
// DIR holds what bench/generate-pictures.sh makes (default: the build's bench-pictures).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "BareDecode.h"
#include "Bitmap.h"
#include "BitmapStream.h"
#include "File.h"
#include "TranslatorRoster.h"

namespace {

// Made by bench/generate-pictures.sh.
const char* const kPictures[] = {"12mp.jpg", "24mp.jpg", "12mp-rgb.png"};
// Tagged with Adobe RGB, and the same picture untagged (one of kPictures).
const char* const kTagged[][2] = {{"12mp-adobe.jpg", "12mp.jpg"}, {"12mp-adobe.png", "12mp-rgb.png"}};
constexpr double kTaggedTarget = 1.25;
// Phone formats, and the most each may take of gdk-pixbuf's decode of the same file.
struct Phone {
    const char* name;
    double target;
};
const Phone kPhones[] = {{"4032x3024-tiled.heic", 0.75}, {"4240x2832-10bit.heif", 0.9}, {"12mp.avif", 0.75}};

std::string sPictures;

std::string PathOf(const std::string& picture)
{
    return sPictures + "/" + picture;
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

void TranslateFile(benchmark::State& state, const std::string& picture)
{
    const std::string path = PathOf(picture);
    BTranslatorRoster roster;
    for (auto _ : state) {
        BFile file(path.c_str(), B_READ_ONLY);
        Translate(state, file, roster);
    }
}

void TranslateMemory(benchmark::State& state, const std::string& picture)
{
    const std::vector<uint8_t> bytes = ReadBytes(PathOf(picture));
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

    void PrintRatio(const std::string& label, const std::string& timedName, const std::string& baseName,
        const char* against, double target) const
    {
        const auto base = fTimes.find(baseName);
        const auto timed = fTimes.find(timedName);
        if (base == fTimes.end() || timed == fTimes.end())
            return;
        const double ratio = timed->second / base->second;
        printf("%-22s %.3f x %s (target <= %.2f: %s)\n", label.c_str(), ratio, against, target,
            ratio <= target ? "met" : "MISSED");
    }

    void PrintRatios() const
    {
        for (const auto& [tagged, untagged] : kTagged) {
            PrintRatio(tagged, std::string("Translate/BMemoryIO/") + tagged,
                std::string("Translate/BMemoryIO/") + untagged, "the same untagged", kTaggedTarget);
        }
        for (const Phone& phone : kPhones) {
            PrintRatio(phone.name, std::string("Translate/BMemoryIO/") + phone.name,
                std::string("Bare/GdkPixbuf/") + phone.name, "gdk-pixbuf's decode", phone.target);
        }
        for (const std::string name : kPictures) {
            const std::string bare = (name.ends_with(".jpg") ? "Bare/TurboJpeg/" : "Bare/Libpng/") + name;
            for (const char* road : {"Translate/BFile/", "Translate/BMemoryIO/"}) {
                const auto base = fTimes.find(bare);
                const auto timed = fTimes.find(road + name);
                if (base != fTimes.end() && timed != fTimes.end())
                    printf("%-12s %-21s %.3f x the bare decode\n", name.c_str(), road, timed->second / base->second);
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
    sPictures = PicturesFolder(argc, argv);
    std::vector<std::string> needed(std::begin(kPictures), std::end(kPictures));
    for (const auto& pair : kTagged)
        needed.emplace_back(pair[0]);
    for (const Phone& phone : kPhones)
        needed.emplace_back(phone.name);
    for (const std::string& name : needed) {
        if (access(PathOf(name).c_str(), R_OK) != 0) {
            fprintf(stderr, "%s lacks %s: run bench/generate-pictures.sh %s\n", sPictures.c_str(), name.c_str(),
                sPictures.c_str());
            return 1;
        }
    }
    for (const std::string name : kPictures) {
        const bool jpeg = name.ends_with(".jpg");
        benchmark::RegisterBenchmark(
            ((jpeg ? "Bare/TurboJpeg/" : "Bare/Libpng/") + name).c_str(), BareDecode, PathOf(name))
            ->Unit(kUnit);
        benchmark::RegisterBenchmark(("Translate/BFile/" + name).c_str(), TranslateFile, name)->Unit(kUnit);
        benchmark::RegisterBenchmark(("Translate/BMemoryIO/" + name).c_str(), TranslateMemory, name)->Unit(kUnit);
    }
    for (const auto& pair : kTagged) {
        benchmark::RegisterBenchmark((std::string("Translate/BMemoryIO/") + pair[0]).c_str(), TranslateMemory, pair[0])
            ->Unit(kUnit);
    }
    for (const Phone& phone : kPhones) {
        benchmark::RegisterBenchmark(
            (std::string("Bare/GdkPixbuf/") + phone.name).c_str(), BareDecode, PathOf(phone.name))
            ->Unit(kUnit);
        benchmark::RegisterBenchmark(
            (std::string("Translate/BMemoryIO/") + phone.name).c_str(), TranslateMemory, std::string(phone.name))
            ->Unit(kUnit);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
